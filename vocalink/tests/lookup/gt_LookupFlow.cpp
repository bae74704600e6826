/*
 * Tests that LookupFlow builds the right request for every mix of cookie page and post, and that
 * following a link uses the dictionary's cookie. It also tests the order in which FollowUpTimer
 * picks its step while one clsPageState is changed between calls.
 */
#include <gtest/gtest.h>

#include "lookup/LookupFlow.h"

using LookupFlow::TimerStep;
using LookupFlow::UrlRequest;

namespace {

// The search address ends in "w=", so the expected requests show where the word goes: on the
// address, or in the post body.
clsWebPageOptions dictionary(const std::string &cookiePage, const std::string &post) {
  clsWebPageOptions d;
  d.WebPageCookie = cookiePage;
  d.WebPage = "site.example/q?w=";
  d.Post = post;
  d.Cookie = "c=1";
  d.Referer = "site.example/";
  return d;
}

} // namespace

// The four request shapes: a cookie page goes first and then carries no cookie of its own; a
// post sends the word in the body.
TEST(LookupFlow, SearchRequestFollowsCookiePageAndPost) {
  struct Case {
    std::string cookiePage, post;
    UrlRequest expected;
  };
  // In the third case the cookie page "site.example/start" comes first and the search
  // "site.example/q?w=casa" second, with no cookie sent.
  const Case cases[] = {
      {"", "", {"site.example/q?w=casa", "", false, "c=1", "", "site.example/"}},
      {"", "b=", {"site.example/q?w=", "", false, "c=1", "b=casa", "site.example/"}},
      {"site.example/start",
       "",
       {"site.example/start", "site.example/q?w=casa", false, "", "", "site.example/"}},
      {"site.example/start",
       "b=",
       {"site.example/start", "site.example/q?w=", false, "", "b=casa", "site.example/"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LookupFlow::SearchRequest(dictionary(c.cookiePage, c.post), "casa"), c.expected)
        << c.cookiePage << "|" << c.post;
}

TEST(LookupFlow, FollowLinkSendsTheCollectedCookies) {
  const clsWebPageOptions d = dictionary("", "");
  // A followed link sends the dictionary's cookie "c=1" with no referer.
  EXPECT_EQ(LookupFlow::FollowLinkRequest(&d, "site.example/x"),
            (UrlRequest{"site.example/x", "", true, "c=1", "", ""}));
  // With no dictionary, the link request carries no cookie.
  EXPECT_EQ(LookupFlow::FollowLinkRequest(nullptr, "site.example/x").Cookie, "");
}

// The follow-up timer takes the first case that applies: frame, repeat, link or word, page.
TEST(LookupFlow, FollowUpTimerTakesTheFirstCaseThatApplies) {
  clsWebPageOptions d = dictionary("", "");
  clsPageState state;
  state.PendingFrameUrl = "site.example/frame";
  state.RepeatSearchDone = true;
  // Both a frame and a repeat are pending, and the frame wins. Taking it clears PendingFrameUrl
  // and sets FrameFetched.
  LookupFlow::TimerAction a = LookupFlow::FollowUpTimer(state, d, "casa");
  EXPECT_EQ(a.Step, TimerStep::FetchFrame);
  EXPECT_EQ(a.Request, (UrlRequest{"site.example/frame", "", false, "", "", ""}));
  EXPECT_TRUE(state.PendingFrameUrl.empty());
  EXPECT_TRUE(state.FrameFetched);

  // With the frame used up, the set RepeatSearchDone leads to SearchWord.
  EXPECT_EQ(LookupFlow::FollowUpTimer(state, d, "casa").Step, TimerStep::SearchWord);

  state.RepeatSearchDone = false;
  a = LookupFlow::FollowUpTimer(state, d, "cosa");
  // With nothing pending, the page is requested for the new word "cosa".
  EXPECT_EQ(a.Step, TimerStep::RequestPage);
  EXPECT_EQ(a.Request.strURL1, "site.example/q?w=cosa");

  // A non-empty HRef with no links collected yet gives SearchWord.
  d.HRef = "show\\?";
  EXPECT_EQ(LookupFlow::FollowUpTimer(state, d, "cosa").Step, TimerStep::SearchWord);
  state.Links = std::vector<clsLink>{{"site.example/show?cosa", "cosa"}};
  // Once a link for "cosa" is present, the timer follows it.
  EXPECT_EQ(LookupFlow::FollowUpTimer(state, d, "cosa").Step, TimerStep::FollowChosenLink);
  EXPECT_TRUE(LookupFlow::AlternativesAreLinks(&d, state));
  EXPECT_FALSE(LookupFlow::AlternativesAreLinks(nullptr, state));
}
