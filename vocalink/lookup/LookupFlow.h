#pragma once

#include <string>

#include "catalogue/clsWebPageOptions.h"
#include "processing/PageProcessing.h"

// The request side of the lookup controller, shared by the main window and the headless
// lookup command: which OpenURL call a lookup, a followed link and each firing of the
// follow-up timer make for a dictionary. Plain data in, plain data out; the caller sends
// the request and owns the page state.
namespace LookupFlow {

// The arguments of one OpenURL call of the HTTP client.
struct UrlRequest {
  std::string strURL1;
  std::string strURL2;
  bool SendCookie = false;
  std::string Cookie;
  std::string Post;
  std::string sReferer;

  bool operator==(const UrlRequest &) const = default;
};

// Text 567 for a dictionary without a lookup address (HasLookupAddress false): no request is
// made, and the definition pane says how to give it an address in the user's catalogue file
// at userCataloguePath (Windows-1252 bytes, as the text).
std::string NoAddressMessage(const clsWebPageOptions &dictionary,
                             const std::string &userCataloguePath);

// The request of a lookup of the encoded word, by the dictionary's WebPageCookie and Post.
UrlRequest SearchRequest(const clsWebPageOptions &dictionary, const std::string &encodedWord);

// The request that follows a link or alternative: the collected cookies go along, with the
// dictionary's own cookie when there is one.
UrlRequest FollowLinkRequest(const clsWebPageOptions *dictionary, const std::string &address);

// Whether the alternatives pane holds links: the dictionary extracts links and the page had
// some, or the links look words up (a dictd-format dictionary's suggestions, the offline
// dictionaries offered after a failed lookup).
bool AlternativesAreLinks(const clsWebPageOptions *dictionary, const clsPageState &state);

// What a firing of the follow-up timer does, first case that applies: fetch the pending frame
// page (the state is updated: the address cleared, FrameFetched set), look the word up again,
// follow ChosenLink, or request WebPage plus the encoded word directly.
enum class TimerStep { FetchFrame, SearchWord, FollowChosenLink, RequestPage };
struct TimerAction {
  TimerStep Step = TimerStep::SearchWord;
  UrlRequest Request; // for FetchFrame and RequestPage
};
TimerAction FollowUpTimer(clsPageState &state, const clsWebPageOptions &dictionary,
                          const std::string &encodedWord);

} // namespace LookupFlow
