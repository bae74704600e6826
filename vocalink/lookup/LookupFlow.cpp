/*
 * Turns a dictionary record into the arguments of the HTTP client's OpenURL for a search, a
 * followed link and each firing of the follow-up timer. Each UrlRequest is filled in field order:
 * strURL1, strURL2, SendCookie, Cookie, Post, sReferer. FollowUpTimer is the only function that
 * changes the caller's page state.
 */
#include "lookup/LookupFlow.h"

#include "settings/LangStrings.h"

namespace LookupFlow {

std::string NoAddressMessage(const clsWebPageOptions &dictionary,
                             const std::string &userCataloguePath) {
  // The key first: a path may hold anything, "%2" included.
  return LoadLangString(567, {{"%2", dictionary.Key}, {"%1", userCataloguePath}});
}

// Take WebPage "h/f?w=" and the word "cat". With no Post and no WebPageCookie this gives a GET of
// "h/f?w=cat". With Post "w=" it gives a POST of body "w=cat" to "h/f?w=". With a WebPageCookie,
// that address goes first and the search becomes strURL2, without the dictionary's Cookie.
UrlRequest SearchRequest(const clsWebPageOptions &d, const std::string &encodedWord) {
  if (d.WebPageCookie.empty()) {
    if (d.Post.empty())
      return {d.WebPage + encodedWord, "", false, d.Cookie, "", d.Referer};
    return {d.WebPage, "", false, d.Cookie, d.Post + encodedWord, d.Referer};
  }
  // The first address only hands out the site's session cookies.
  if (d.Post.empty())
    return {d.WebPageCookie, d.WebPage + encodedWord, false, "", "", d.Referer};
  return {d.WebPageCookie, d.WebPage, false, "", d.Post + encodedWord, d.Referer};
}

UrlRequest FollowLinkRequest(const clsWebPageOptions *dictionary, const std::string &address) {
  // The collected cookies are always sent, and no referer goes with the request; a null dictionary
  // adds no cookie of its own.
  return {address, "", true, dictionary ? dictionary->Cookie : std::string(), "", ""};
}

bool AlternativesAreLinks(const clsWebPageOptions *dictionary, const clsPageState &state) {
  return state.Links && !state.Links->empty() &&
         (state.LinksLookWordsUp || (dictionary && !dictionary->HRef.empty()));
}

// The cases are checked in order, so a pending frame always wins. Clearing its address keeps the
// next firing from fetching it again. RequestPage sends neither Post, Cookie nor Referer.
TimerAction FollowUpTimer(clsPageState &state, const clsWebPageOptions &dictionary,
                          const std::string &encodedWord) {
  TimerAction action;
  if (!state.PendingFrameUrl.empty()) {
    action.Step = TimerStep::FetchFrame;
    action.Request = {state.PendingFrameUrl, "", false, "", "", ""};
    state.PendingFrameUrl.clear();
    state.FrameFetched = true;
  } else if (state.RepeatSearchDone) {
    action.Step = TimerStep::SearchWord;
  } else if (!dictionary.HRef.empty()) {
    action.Step = AlternativesAreLinks(&dictionary, state) ? TimerStep::FollowChosenLink
                                                           : TimerStep::SearchWord;
  } else {
    action.Step = TimerStep::RequestPage;
    action.Request = {dictionary.WebPage + encodedWord, "", false, "", "", ""};
  }
  return action;
}

} // namespace LookupFlow
