/*
 * Drives LookupSession without a window. A RecordingView keeps whatever the session pushes to
 * panes, the word box, history, messages and endings. The sink records web requests, and a
 * RecordingSource records offline lookups without ever answering them. Each test then plays the
 * replies back by calling the session's OnPage, OnDictAnswer, OnConnectionError, OnUnavailable or
 * FollowUpDue itself, so every step of a lookup runs in the test's own order. The fixed catalogue
 * gives every Session the same language and dictionary indices. The forms tests that depend on
 * real word forms skip themselves when no Spanish Hunspell dictionary is found.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LookupTestSupport.h"
#include "catalogue/Catalogue.h"
#include "dictd/DictEntry.h"
#include "forms/WordForms.h"
#include "lookup/session/DictdSource.h"
#include "lookup/session/LookupSession.h"
#include "processing/DictAnswerText.h"
#include "processing/RtfConversion.h"

// The lookup session without a window: a recording view, the recording request sink and a
// dictd-format source that only notes what it is asked.
namespace {

// Keeps the last value of each pane and counts each kind of notification, so tests assert on the
// state left after a sequence of calls rather than on the calls themselves.
struct RecordingView final : LookupView {
  void ShowDefinition(const PaneUpdate &update) override {
    // An Unchanged update is ignored, so the stored pane keeps its last real content instead of
    // being overwritten by a no-op update.
    if (update.Kind != PaneKind::Unchanged)
      definition = update;
  }
  void ShowAlternatives(const PaneUpdate &update) override {
    if (update.Kind != PaneKind::Unchanged)
      alternatives = update;
  }
  // A clear is stored as an empty Rtf pane, so RtfToPlainText of the definition gives empty text
  // afterwards.
  void ClearDefinition() override { definition = {PaneKind::Rtf, ""}; }
  void ResetAlternatives() override { ++alternativeResets; }
  // Always returns the same RTF whatever was shown; FollowUpsGoThroughTheView expects
  // Page().PageRtf to equal it, which shows the session reads the definition back from the view.
  std::string DefinitionRtf() const override { return "{\\rtf1 shown}"; }
  void ShowWord(const std::string &wordUtf8) override { word = wordUtf8; }
  void ShowHistory(const std::vector<std::string> &words) override { history = words; }
  void SearchStarted() override { ++searches; }
  void WordWanted() override { ++wordsWanted; }
  void SetBusy(bool on) override { busy = on; }
  void SelectionChanged() override { ++selectionChanges; }
  void Message(const std::string &text) override { messages.push_back(text); }
  void ArmFollowUp() override { ++followUps; }
  // Every ending is appended, so a test can check that a lookup ended exactly once.
  void LookupEnded(const LookupEnding &e) override { endings.push_back(e); }

  PaneUpdate definition, alternatives;
  std::string word;
  std::vector<std::string> history, messages;
  std::vector<LookupEnding> endings;
  int alternativeResets = 0, searches = 0, selectionChanges = 0, followUps = 0;
  int wordsWanted = 0;
  bool busy = false;
};

// Start only records "key:word" and never answers; a test answers by calling OnDictAnswer or
// OnUnavailable. IsInstalled is true only for keys put in installed, which decides which offline
// dictionaries the session offers.
struct RecordingSource final : DictdSource {
  void Start(const clsWebPageOptions &record, const std::string &wordUtf8) override {
    // answerEach relies on this format, taking everything after the first colon as the word.
    started.push_back(record.Key + ":" + wordUtf8);
  }
  void Cancel() override { ++cancels; }
  bool IsInstalled(const clsWebPageOptions &record) const override {
    return installed.count(record.Key) > 0;
  }
  // Returns whatever the test put in home, so SiteAddresses can check which addresses the session
  // accepts from the source.
  std::string HomePage(const clsWebPageOptions &) override { return home; }

  std::vector<std::string> started;
  std::set<std::string> installed;
  std::string home;
  int cancels = 0;
};

// A web dictionary whose request is WebPage followed by the word: searching casa requests
// dict.example/q?w=casa, and the page "def: casa house" gives a definition containing house. The
// cases pair the not-found pattern with pages naming the word searched.
clsWebPageOptions web(const std::string &key, const std::string &title) {
  clsWebPageOptions r;
  r.Key = key;
  r.Title = title;
  r.WebPage = "dict.example/q?w=";
  r.RegExpFind = "def: (\\f [a-z]+)";
  r.RegExpWordNotFound = "nothing for \\f";
  return r;
}

// A WebPage starting with "dictd:" makes the record offline: Search starts the DictdSource with
// its Key instead of sending a request, as OfflineFound shows with "ESEN2:casa".
clsWebPageOptions offline(const std::string &key, const std::string &title) {
  clsWebPageOptions r;
  r.Key = key;
  r.Title = title;
  r.WebPage = "dictd:freedict-spa-eng";
  return r;
}

// Three Spanish-English dictionaries (web, offline, web without address) and one
// English-Spanish one.
CatalogueData catalogue() {
  // With WebPage cleared, index 2 of the ESEN pair has no address: searching it makes no request
  // and ends NotAsked, and the definition names the user catalogue file.
  clsWebPageOptions noAddress = web("ESEN3", "Nowhere");
  noAddress.WebPage.clear();
  // The language order fixes the indices ChooseSource takes (0 ES, 1 EN, 2 DE). The dictionary
  // order fixes ChooseDictionary's indices within a pair: ESEN1 is 0, ESEN2 is 1 and the
  // address-less one is 2.
  return MakeCatalogue({{"Español", "ES"}, {"English", "EN"}, {"Deutsch", "DE"}},
                       {web("ESEN1", "Web"), offline("ESEN2", "FreeDict"), noAddress,
                        web("ENES1", "Back"), web("DEDE1", "Deutsch")});
}

// The members are declared, and so constructed, before session, and are destroyed after it. The
// constructor wires sink and source by pointer and starts on ES to EN, so each test begins on ESEN
// with ESEN1 current.
struct Session {
  Session() : data(catalogue()), session(data, view) {
    session.SetRequestSink(&sink);
    session.SetDictdSource(&source);
    // The NoAddress case expects "catalogue.ini" from this path in the definition it shows.
    session.SetUserCataloguePath("/home/u/.config/Vocalink/catalogue.ini");
    session.SetSourceDestination("ES", "EN");
  }
  CatalogueData data;
  RecordingView view;
  RecordingSink sink;
  RecordingSource source;
  LookupSession session;
};

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(LookupSession, SelectionFollowsTheCatalogue) {
  Session s;
  EXPECT_EQ(s.session.Selection().CurrentPair(), "ESEN");
  EXPECT_EQ(s.session.CurrentDictionary()->Key, "ESEN1");
  EXPECT_EQ(s.session.Selection().Dictionaries().size(), 3u);
  // Deutsch reaches only itself: choosing it as source leaves German as the only destination.
  s.session.ChooseSource(2);
  EXPECT_EQ(s.session.Selection().CurrentPair(), "DEDE");
  EXPECT_EQ(s.session.CurrentDictionary()->Key, "DEDE1");
  const auto &allowed = s.session.Selection().Destinations().Allowed;
  EXPECT_EQ(allowed, (std::vector<bool>{false, false, true}));
  // A pair whose source and destination are the same switches into itself.
  s.session.SwitchDirection();
  EXPECT_EQ(s.session.Selection().CurrentPair(), "DEDE");
  // An empty destination lets the session choose one the source reaches; EN reaches only ES here,
  // so the pair becomes ENES.
  s.session.SetSourceDestination("EN", "");
  EXPECT_EQ(s.session.Selection().CurrentPair(), "ENES");
  s.session.SwitchDirection();
  EXPECT_EQ(s.session.Selection().CurrentPair(), "ESEN");
  s.session.ChooseDictionary(1);
  EXPECT_EQ(s.session.CurrentDictionary()->Key, "ESEN2");
  // None of these selection changes produced a message, although each one notified the view.
  EXPECT_TRUE(s.view.messages.empty());
  EXPECT_GT(s.view.selectionChanges, 0);
}

// SelectionCode is three digits: source index, destination index, dictionary index. ES(0) to EN(1)
// with dictionary 0 gives 010, dictionary 2 gives 012, EN to ES gives 100, DE to DE gives 220.
TEST(LookupSession, SelectionCodeIsWhatTheBoxesShow) {
  const struct {
    const char *name;
    std::function<void(LookupSession &)> step;
    const char *code;
  } cases[] = {
      {"start pair, first dictionary", [](LookupSession &) {}, "010"},
      {"third dictionary", [](LookupSession &s) { s.ChooseDictionary(2); }, "012"},
      {"direction switched", [](LookupSession &s) { s.SetSourceDestination("EN", "ES"); }, "100"},
      {"a pair of its own", [](LookupSession &s) { s.ChooseSource(2); }, "220"},
  };
  for (const auto &c : cases) {
    // A fresh Session per case, so the steps never build on one another.
    Session s;
    c.step(s.session);
    EXPECT_EQ(s.session.SelectionCode(), c.code) << c.name;
  }
}

// A hot key's word goes in through the session: the word box shows it (empty when nothing
// was selected, which asks the view for a word instead of looking anything up), the hot
// key's own dictionary is chosen, and the request carries that dictionary's User-Agent.
TEST(LookupSession, HotkeySelectionGoesThroughTheSession) {
  // Names EN to ES and index 0 of that pair, which is ENES1, so its User-Agent must reach the
  // request.
  const LookupSession::HotkeyDictionary backwards{"EN", "ES", 0};
  const struct {
    const char *name;
    std::string selection;
    const LookupSession::HotkeyDictionary *own;
    bool lookedUp;
    const char *pair;
    int wordsWanted;
    const char *userAgent;
  } cases[] = {
      {"a word, current dictionary", "casa", nullptr, true, "ESEN", 0, "Agent/ESEN1"},
      {"a word, the hot key's dictionary", "house", &backwards, true, "ENES", 0, "Agent/ENES1"},
      {"nothing selected", "", nullptr, false, "ESEN", 1, ""},
      {"nothing selected, own dictionary", "", &backwards, false, "ENES", 1, ""},
  };
  for (const auto &c : cases) {
    // Each case builds its own catalogue with a distinct UserAgent per dictionary, so the request
    // shows which dictionary was used.
    clsWebPageOptions there = web("ESEN1", "Web"), back = web("ENES1", "Back");
    there.UserAgent = "Agent/ESEN1";
    back.UserAgent = "Agent/ENES1";
    const CatalogueData data = MakeCatalogue({{"Español", "ES"}, {"English", "EN"}}, {there, back});
    RecordingView view;
    RecordingSink sink;
    LookupSession session(data, view);
    session.SetRequestSink(&sink);
    session.SetSourceDestination("ES", "EN");
    // The word is set to "before" in both the session and the view, so the assertions prove
    // LookUpSelection replaced both, even with an empty selection.
    session.EditWord("before");
    view.word = "before";

    // The result says whether a lookup was made. An empty selection returns false, sends nothing
    // and asks the view for a word once, yet still switches to the hot key's own pair.
    EXPECT_EQ(session.LookUpSelection(c.selection, c.own), c.lookedUp) << c.name;
    EXPECT_EQ(view.word, c.selection) << c.name;
    EXPECT_EQ(session.Word(), c.selection) << c.name;
    EXPECT_EQ(view.wordsWanted, c.wordsWanted) << c.name;
    EXPECT_EQ(session.Selection().CurrentPair(), c.pair) << c.name;
    // ASSERT stops the case before calls[0] is read when no request was expected.
    ASSERT_EQ(sink.calls.size(), c.lookedUp ? 1u : 0u) << c.name;
    if (c.lookedUp) {
      EXPECT_EQ(sink.calls[0].userAgent, c.userAgent) << c.name;
    }
  }
}

// A notice replaces the definition as plain text and makes no request.
TEST(LookupSession, NoticesGoToTheDefinitionPane) {
  Session s;
  s.session.ShowNotice("No tray here");
  EXPECT_EQ(s.view.definition.Kind, PaneKind::PlainText);
  EXPECT_EQ(s.view.definition.Text, "No tray here");
  EXPECT_TRUE(s.sink.calls.empty());
}

// Twenty-two distinct searches leave twenty-one words, newest first: word22 in front, word2 last,
// word1 dropped. The test expects searching word10 again to leave word22 in front, and a search of
// spaces alone still to send a request, making 23.
TEST(LookupSession, HistoryKeepsTwentyOneWords) {
  Session s;
  for (int i = 1; i <= 22; ++i)
    s.session.Search("word" + std::to_string(i));
  EXPECT_EQ(s.sink.calls.size(), 22u);
  ASSERT_EQ(s.view.history.size(), 21u);
  EXPECT_EQ(s.view.history.front(), "word22");
  EXPECT_EQ(s.view.history.back(), "word2");
  s.session.Search("word10");
  EXPECT_EQ(s.view.history.front(), "word22");
  s.session.Search("   ");
  EXPECT_EQ(s.sink.calls.size(), 23u);
}

// Each case: the dictionary chosen, the word, then what the clients answer (none, a page, a
// DICT answer, a connection error); the requests made, the definition's text, the
// alternatives' text and the ending.
struct Case {
  // Name of the case, also used as the generated test name.
  const char *name;
  // Index of the dictionary within the ESEN pair.
  int dictionary;
  std::string word;
  // Run after Search to play the reply into the session; nullptr when nothing should have been
  // asked.
  std::function<void(LookupSession &)> answer;
  // The url1 of every request the sink recorded, in order.
  std::vector<std::string> urls;
  std::vector<std::string> started;
  std::string definition;   // a part of the definition's text
  std::string alternatives; // a part of the alternatives' text ("" for none shown)
  // The End of every ending, in order; failure is compared with the last ending's Failure only
  // when there is an ending.
  std::vector<LookupEnd> endings;
  std::string failure;
};

class LookupSessionCases : public ::testing::TestWithParam<Case> {};

TEST_P(LookupSessionCases, ShowsAndEndsAsTheWindowDoes) {
  const Case &c = GetParam();
  Session s;
  // Only ESEN2 counts as installed, so it is the only offline dictionary offered after a
  // connection error.
  s.source.installed = {"ESEN2"};
  s.session.ChooseDictionary(c.dictionary);
  s.session.Search(c.word);
  if (c.answer)
    c.answer(s.session);
  std::vector<std::string> urls;
  for (const RecordedRequest &r : s.sink.calls)
    urls.push_back(r.url1);
  EXPECT_EQ(urls, c.urls);
  EXPECT_EQ(s.source.started, c.started);
  // The session writes RTF, so the definition is checked as a substring of its plain text.
  EXPECT_TRUE(contains(RtfToPlainText(s.view.definition.Text), c.definition))
      << RtfToPlainText(s.view.definition.Text);
  const std::string alternatives = RtfToPlainText(s.view.alternatives.Text);
  // With no alternatives expected, the pane's plain text may hold only whitespace.
  if (c.alternatives.empty()) {
    EXPECT_EQ(alternatives.find_first_not_of(" \r\n\t"), std::string::npos) << alternatives;
  } else {
    EXPECT_TRUE(contains(alternatives, c.alternatives)) << alternatives;
  }
  std::vector<LookupEnd> endings;
  for (const LookupEnding &e : s.view.endings)
    endings.push_back(e.End);
  EXPECT_EQ(endings, c.endings);
  if (!s.view.endings.empty()) {
    EXPECT_EQ(s.view.endings.back().Failure, c.failure);
  }
  // Once a lookup has ended, the view must no longer be busy.
  EXPECT_FALSE(s.view.busy && !s.view.endings.empty());
}

// A found answer has one definition whose text ends "  house", which the cases look for. A missing
// word has only the prefix match cosa, which OfflineNotFound expects among the alternatives.
DictAnswer answerFor(const std::string &word, bool found) {
  DictAnswer answer;
  if (found)
    answer.definitions.push_back({word, "freedict-spa-eng", "FreeDict", word + "\n  house"});
  else
    answer.prefixMatches.push_back({"freedict-spa-eng", "cosa"});
  return answer;
}

// The name field becomes each test's suffix, so names must be unique and made only of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, LookupSessionCases,
    ::testing::Values(Case{"WebFound",
                           0,
                           "casa",
                           [](LookupSession &l) { l.OnPage("def: casa house"); },
                           {"dict.example/q?w=casa"},
                           {},
                           "house",
                           "",
                           {LookupEnd::DefinitionShown},
                           ""},
                      Case{"WebNotFound",
                           0,
                           "casz",
                           [](LookupSession &l) { l.OnPage("nothing for casz"); },
                           {"dict.example/q?w=casz"},
                           {},
                           "has not been found",
                           "",
                           {LookupEnd::NotFoundShown},
                           ""},
                      Case{"ConnectionErrorOffersOffline",
                           0,
                           "casa",
                           [](LookupSession &l) { l.OnConnectionError("Host {x} not found"); },
                           {"dict.example/q?w=casa"},
                           {},
                           "Connection error: 'Host {x} not found'",
                           "FreeDict",
                           {LookupEnd::ConnectionFailed},
                           "Host {x} not found"},
                      Case{"OfflineFound",
                           1,
                           " casa ",
                           [](LookupSession &l) { l.OnDictAnswer(answerFor("casa", true)); },
                           {},
                           {"ESEN2:casa"},
                           "house",
                           "",
                           {LookupEnd::DefinitionShown},
                           ""},
                      Case{"OfflineNotFound",
                           1,
                           "casz",
                           [](LookupSession &l) { l.OnDictAnswer(answerFor("casz", false)); },
                           {},
                           {"ESEN2:casz"},
                           "has not been found",
                           "cosa",
                           {LookupEnd::NotFoundShown},
                           ""},
                      Case{"OfflineUnreadable",
                           1,
                           "casa",
                           [](LookupSession &l) {
                             // The text given becomes both the definition shown and the ending's
                             // Failure, and the lookup ends ConnectionFailed as after a network
                             // error.
                             l.OnUnavailable("install dict-freedict-spa-eng");
                           },
                           {},
                           {"ESEN2:casa"},
                           "install dict-freedict-spa-eng",
                           "",
                           {LookupEnd::ConnectionFailed},
                           "install dict-freedict-spa-eng"},
                      Case{"NoAddress",
                           2,
                           "casa",
                           nullptr,
                           {},
                           {},
                           "catalogue.ini",
                           "",
                           {LookupEnd::NotAsked},
                           ""}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(LookupSession, UnavailableDictionaryOffersTheOthers) {
  Session s;
  s.source.installed = {"ESEN2"};
  clsWebPageOptions gone = web("ESEN9", "Gone");
  gone.Unavailable = true;
  // UseDictionary takes a record not in the catalogue; being Unavailable, it is never requested.
  // The session ends NotAsked and offers the installed offline dictionary as a link.
  s.session.UseDictionary(gone);
  s.session.Search("casa");
  EXPECT_TRUE(s.sink.calls.empty());
  ASSERT_EQ(s.view.endings.size(), 1u);
  EXPECT_EQ(s.view.endings[0].End, LookupEnd::NotAsked);
  EXPECT_TRUE(contains(RtfToPlainText(s.view.alternatives.Text), "FreeDict"));
  EXPECT_TRUE(s.session.AlternativesAreLinks());
  // Following the offer chooses the offline dictionary and looks the word up there.
  s.session.FollowAlternative(1);
  EXPECT_EQ(s.session.CurrentDictionary()->Key, "ESEN2");
  EXPECT_EQ(s.source.started, std::vector<std::string>{"ESEN2:casa"});
}

// On a dictionary with WebFrame, a page holding "<frameset>" does not end the lookup. The session
// arms a follow-up through the view, and only FollowUpDue requests the WebFrame address; the
// second page then ends the lookup once.
TEST(LookupSession, FollowUpsGoThroughTheView) {
  Session s;
  clsWebPageOptions framed = web("ESEN8", "Framed");
  framed.WebFrame = "dict.example/frame";
  s.session.UseDictionary(framed);
  s.session.Search("casa");
  s.session.OnPage("<frameset>");
  EXPECT_EQ(s.view.followUps, 1);
  EXPECT_TRUE(s.view.endings.empty());
  s.session.FollowUpDue();
  ASSERT_EQ(s.sink.calls.size(), 2u);
  EXPECT_EQ(s.sink.calls[1].url1, "dict.example/frame");
  s.session.OnPage("def: casa house");
  ASSERT_EQ(s.view.endings.size(), 1u);
  EXPECT_EQ(s.view.endings[0].End, LookupEnd::DefinitionShown);
  // The page state keeps the definition as the view shows it.
  EXPECT_EQ(s.session.Page().PageRtf, "{\\rtf1 shown}");
}

// Links written straight into the page state stand for alternatives a page offered. Following one
// requests its URL with the cookie and puts its word in the word box and at the front of history.
// An index past the list sends nothing.
TEST(LookupSession, AlternativesAreFollowedWithTheirWord) {
  Session s;
  s.session.Search("cas");
  s.session.PageForChecks().Links = std::vector<clsLink>{{"dict.example/define?x=1", "casa"}};
  s.session.FollowAlternative(1);
  ASSERT_EQ(s.sink.calls.size(), 2u);
  EXPECT_EQ(s.sink.calls[1].url1, "dict.example/define?x=1");
  EXPECT_TRUE(s.sink.calls[1].sendCookie);
  EXPECT_EQ(s.view.word, "casa");
  EXPECT_EQ(s.view.history.front(), "casa");
  s.session.FollowAlternative(5); // no such alternative
  EXPECT_EQ(s.sink.calls.size(), 2u);
}

TEST(LookupSession, SiteAddresses) {
  Session s;
  EXPECT_EQ(s.session.SiteAddress(), "http://dict.example/");
  s.session.ChooseDictionary(1);
  s.source.home = "ftp://files.example/";
  EXPECT_EQ(s.session.SiteAddress(), "");
  s.source.home = "https://freedict.org/";
  EXPECT_EQ(s.session.SiteAddress(), "https://freedict.org/");
}

// The forms step with Debian's Hunspell dictionaries: each lookup the session starts is
// answered at once, with an entry for the headwords given and no suggestions but those of
// the word itself.
namespace {

// Reads started.size() on every turn, so lookups the session starts in reply to an answer are
// answered too, in order; the cap of 20 ends the loop even if starts kept coming. Only the first
// start carries ofWord's near matches, and a word in headwords gets an entry ending "  entry".
void answerEach(Session &s, const std::set<std::string> &headwords, const DictAnswer &ofWord) {
  for (std::size_t i = 0; i < s.source.started.size() && i < 20; ++i) {
    const std::string &start = s.source.started[i];
    const std::string word = start.substr(start.find(':') + 1);
    DictAnswer answer = i == 0 ? ofWord : DictAnswer{};
    if (headwords.count(word))
      answer.definitions.push_back({word, "freedict-spa-eng", "FreeDict", word + "\n  entry"});
    s.session.OnDictAnswer(answer);
  }
}

// A missing part fails the test without stopping it, and npos then compares above every found
// position.
std::size_t at(const std::string &text, const std::string &part) {
  const std::size_t found = text.find(part);
  EXPECT_NE(found, std::string::npos) << part << " in " << text;
  return found;
}

// Tests that need real word forms skip themselves when this is false.
bool hasSpanishHunspell() {
  return WordForms(WordFormsFolders::standard({})).hasHunspell("ES");
}

} // namespace

// corriendo is no headword, so after its answer the session starts a second lookup for correr,
// which answerEach finds. The lookup ends once with DefinitionShown, and the word box still shows
// corriendo.
TEST(LookupSessionForms, ShowsTheFirstFormFoundAndSaysWhichItIs) {
  if (!hasSpanishHunspell())
    GTEST_SKIP() << "no Spanish Hunspell dictionary";
  WordForms forms(WordFormsFolders::standard({}));
  Session s;
  s.session.SetWordForms(&forms);
  s.session.ChooseDictionary(1);
  DictAnswer near;
  near.prefixMatches.push_back({"freedict-spa-eng", "corrida"});
  near.levMatches.push_back({"freedict-spa-eng", "corriente"});
  s.session.Search("corriendo");
  // corriente is a headword too, but it comes only as a near match, so the test checks that it
  // stays an alternative rather than being shown.
  answerEach(s, {"correr", "corriente"}, near);
  ASSERT_GE(s.source.started.size(), 2u);
  EXPECT_EQ(s.source.started[0], "ESEN2:corriendo");
  EXPECT_EQ(s.source.started[1], "ESEN2:correr");
  ASSERT_EQ(s.view.endings.size(), 1u);
  EXPECT_EQ(s.view.endings[0].End, LookupEnd::DefinitionShown);
  // The line saying which form is shown comes before the entry.
  EXPECT_LT(at(s.view.definition.Text, "corriendo \\u8594"), at(s.view.definition.Text, "entry"));
  EXPECT_TRUE(contains(s.view.definition.Text, "correr"));
  EXPECT_EQ(s.view.word, "corriendo");
  EXPECT_FALSE(s.view.busy);
  // The word's own near matches stay; the form shown is no alternative.
  EXPECT_LT(at(s.view.alternatives.Text, "corrida"), at(s.view.alternatives.Text, "corriente"));
  EXPECT_FALSE(contains(s.view.alternatives.Text, "correr"));
}

// Hunspell's first suggestion is also given as a near match. The pane lists it once, after
// corrida, and Links holds each distinct word. With three suggestions, that is corrida and the
// three suggestions: 1 + 3 = 4.
TEST(LookupSessionForms, SuggestionsFollowTheNearMatchesEachOnce) {
  if (!hasSpanishHunspell())
    GTEST_SKIP() << "no Spanish Hunspell dictionary";
  WordForms forms(WordFormsFolders::standard({}));
  const std::vector<std::string> suggestions = forms.suggestions("corriendp", "ES");
  ASSERT_FALSE(suggestions.empty());
  Session s;
  s.session.SetWordForms(&forms);
  s.session.ChooseDictionary(1);
  DictAnswer near;
  near.levMatches.push_back({"freedict-spa-eng", "corrida"});
  near.levMatches.push_back({"freedict-spa-eng", suggestions.front()});
  s.session.Search("corriendp");
  answerEach(s, {}, near);
  ASSERT_EQ(s.view.endings.size(), 1u);
  EXPECT_EQ(s.view.endings[0].End, LookupEnd::NotFoundShown);
  const std::string &pane = s.view.alternatives.Text;
  EXPECT_LT(at(pane, "corrida"), at(pane, suggestions.front()));
  // find and rfind agree only when the word appears exactly once.
  EXPECT_EQ(pane.find(suggestions.front()), pane.rfind(suggestions.front()));
  ASSERT_TRUE(s.session.Page().Links);
  EXPECT_EQ(s.session.Page().Links->size(), 1 + suggestions.size());
}

// No skip here: every run expects a single start. A headword is found at once. With no WordForms,
// or with SetFormsStep(false), no form is tried, so corriendo ends NotFoundShown even though
// correr would be found.
TEST(LookupSessionForms, AHeadwordOrTheStepTurnedOffAsksOnce) {
  WordForms forms(WordFormsFolders::standard({}));
  struct Run {
    const char *name;
    bool formsOn;
    const char *word;
    std::set<std::string> headwords;
    LookupEnd end;
    // Defaults to true, so only the third run turns the step off.
    bool stepOn = true;
  };
  for (const Run &run :
       {Run{"headword", true, "casa", {"casa"}, LookupEnd::DefinitionShown},
        Run{"no forms", false, "corriendo", {"correr"}, LookupEnd::NotFoundShown},
        Run{"step turned off", true, "corriendo", {"correr"}, LookupEnd::NotFoundShown, false}}) {
    Session s;
    s.session.SetWordForms(run.formsOn ? &forms : nullptr);
    s.session.SetFormsStep(run.stepOn);
    s.session.ChooseDictionary(1);
    s.session.Search(run.word);
    answerEach(s, run.headwords, {});
    EXPECT_EQ(s.source.started.size(), 1u) << run.name;
    ASSERT_EQ(s.view.endings.size(), 1u) << run.name;
    EXPECT_EQ(s.view.endings[0].End, run.end) << run.name;
    EXPECT_FALSE(contains(s.view.definition.Text, "\\u8594")) << run.name;
  }
}

// A web page that says "not found" has the word's first form asked once, never more; the
// forms not shown are offered as links that look them up.
TEST(LookupSessionForms, AWebLookupAsksTheFirstFormOnce) {
  if (!hasSpanishHunspell())
    GTEST_SKIP() << "no Spanish Hunspell dictionary";
  WordForms forms(WordFormsFolders::standard({}));
  struct Run {
    const char *name;
    const char *secondPage;
    LookupEnd end;
  };
  // In each run the first page's not-found arms one follow-up instead of ending. FollowUpDue
  // requests the first form, correr, and puts it in the word box. The second page ends the lookup
  // whatever it says, with no further follow-up or request.
  for (const Run &run : {Run{"form found", "def: correr run", LookupEnd::DefinitionShown},
                         Run{"form not found", "nothing for correr", LookupEnd::NotFoundShown}}) {
    Session s;
    s.session.SetWordForms(&forms);
    s.session.Search("corriendo");
    s.session.OnPage("nothing for corriendo");
    EXPECT_TRUE(s.view.endings.empty()) << run.name;
    ASSERT_EQ(s.view.followUps, 1) << run.name;
    s.session.FollowUpDue();
    ASSERT_EQ(s.sink.calls.size(), 2u) << run.name;
    EXPECT_EQ(s.sink.calls[1].url1, "dict.example/q?w=correr") << run.name;
    EXPECT_EQ(s.view.word, "correr") << run.name;
    s.session.OnPage(run.secondPage);
    EXPECT_EQ(s.view.followUps, 1) << run.name;
    EXPECT_EQ(s.sink.calls.size(), 2u) << run.name;
    ASSERT_EQ(s.view.endings.size(), 1u) << run.name;
    EXPECT_EQ(s.view.endings[0].End, run.end) << run.name;
    EXPECT_FALSE(s.view.busy) << run.name;
    // When the form is not found either, the first link offered is correr itself and the
    // definition carries no form line.
    if (run.end == LookupEnd::NotFoundShown) {
      ASSERT_TRUE(s.session.Page().Links) << run.name;
      EXPECT_EQ(s.session.Page().Links->front().Word, "correr") << run.name;
      EXPECT_TRUE(s.session.AlternativesAreLinks()) << run.name;
      EXPECT_FALSE(contains(s.view.definition.Text, "\\u8594")) << run.name;
    } else {
      // The definition says which form it shows, as an offline one does.
      EXPECT_LT(at(s.view.definition.Text, "{\\b corriendo \\u8594? correr}"),
                at(s.view.definition.Text, "correr run"));
    }
  }
  // Without forms, or with the step turned off, the page's not-found is the end.
  for (const bool withForms : {false, true}) {
    // With the step off, or with no forms set, the first not-found page ends the lookup with no
    // follow-up.
    Session s;
    if (withForms) {
      s.session.SetWordForms(&forms);
      s.session.SetFormsStep(false);
    }
    s.session.Search("corriendo");
    s.session.OnPage("nothing for corriendo");
    EXPECT_EQ(s.view.followUps, 0);
    ASSERT_EQ(s.view.endings.size(), 1u);
    EXPECT_EQ(s.view.endings[0].End, LookupEnd::NotFoundShown);
  }
}

// A selection carries the marks around its word; they are left out, inner apostrophes and
// hyphens and the marks of words such as C++ kept.
TEST(LookupSession, MarksAroundAWordAreLeftOut) {
  // The cases cover marks on either side, inner apostrophes and hyphens, and a word ending in plus
  // signs. A lone mark is kept, since removing it would leave nothing. Text with spaces at both
  // ends is kept as given, while a spaced word with a trailing comma loses both the spaces and the
  // comma.
  const struct {
    const char *word;
    const char *looked;
  } cases[] = {
      {"houses,", "houses"},
      {"(casa)", "casa"},
      {"\"house\":", "house"},
      {"[Haus];", "Haus"},
      {"\xC2\xABl'eau\xC2\xBB", "l'eau"},
      {"\xE2\x80\x9CHaus\xE2\x80\x9D", "Haus"},
      {"\xC2\xBF"
       "casa?",
       "casa"},
      {"well-known.", "well-known"},
      {"rock'n'roll!", "rock'n'roll"},
      {"'hood'", "hood"},
      {"C++", "C++"},
      {"?", "?"},
      {" casa ", " casa "},
      {" houses, ", "houses"},
  };
  // The word printed with each failure shows which case went wrong.
  for (const auto &c : cases)
    EXPECT_EQ(WordWithoutSurroundingMarks(c.word), c.looked) << c.word;

  // Through the session: the offline dictionary is asked the word, the word box shows it.
  Session s;
  // Search trims the marks before starting the offline lookup, so the source, the word box and
  // history all see casas.
  s.source.installed = {"ESEN2"};
  s.session.ChooseDictionary(1);
  s.session.Search("casas,");
  EXPECT_EQ(s.source.started, std::vector<std::string>{"ESEN2:casas"});
  EXPECT_EQ(s.view.word, "casas");
  EXPECT_EQ(s.view.history.front(), "casas");
}

// A newcomer with no network: after a connection error, every installed offline dictionary
// of the lookup's source language is offered (the pair's own first), each a "Look it up in"
// line, and the message says the network could not be reached; a web dictionary and a DICT
// server's alike. Following an offer of another pair selects that pair.
TEST(LookupSession, ConnectionErrorOffersTheOfflineDictionariesOfTheSourceLanguage) {
  clsWebPageOptions server = web("ESES2", "Server");
  server.WebPage = "dict://127.0.0.1:9/wn";
  // ESES3, ESEN1 and ENEN1 are installed. ESEN2 is not, and ENEN1 has another source language, so
  // only Local Spanish (the ESES pair's own, listed first) and FreeDict should be offered.
  const CatalogueData data = MakeCatalogue(
      {{"Espa\xF1ol", "ES"}, {"English", "EN"}},
      {web("ESES1", "Web"), server, offline("ESES3", "Local Spanish"), offline("ESEN1", "FreeDict"),
       offline("ESEN2", "Not installed"), offline("ENEN1", "English only"), web("ENES1", "Back")});
  for (const int dictionary : {0, 1}) {
    SCOPED_TRACE(dictionary);
    RecordingView view;
    RecordingSink sink;
    RecordingSource source;
    source.installed = {"ESES3", "ESEN1", "ENEN1"};
    LookupSession session(data, view);
    session.SetRequestSink(&sink);
    session.SetDictdSource(&source);
    // The lookup runs on the ES to ES pair, so FreeDict belongs to another pair.
    session.SetSourceDestination("ES", "ES");
    session.ChooseDictionary(dictionary);
    session.Search("casa");
    session.OnConnectionError("Connection refused");
    EXPECT_EQ(RtfToPlainText(view.alternatives.Text).find("Look it up in Local Spanish"), 0u)
        << RtfToPlainText(view.alternatives.Text);
    const std::string offered = RtfToPlainText(view.alternatives.Text);
    EXPECT_TRUE(contains(offered, "Look it up in FreeDict")) << offered;
    EXPECT_FALSE(contains(offered, "Not installed")) << offered;
    EXPECT_FALSE(contains(offered, "English only")) << offered;
    const std::string message = RtfToPlainText(view.definition.Text);
    EXPECT_TRUE(contains(message, "Connection error: 'Connection refused'")) << message;
    EXPECT_TRUE(contains(message, "could not be reached")) << message;
    ASSERT_TRUE(session.AlternativesAreLinks());
    // Index 2 is FreeDict, so following it switches the pair to ESEN, makes ESEN1 current and
    // starts casa there.
    session.FollowAlternative(2);
    ASSERT_NE(session.CurrentDictionary(), nullptr);
    EXPECT_EQ(session.CurrentDictionary()->Key, "ESEN1");
    EXPECT_EQ(session.Selection().CurrentPair(), "ESEN");
    EXPECT_EQ(source.started.back(), "ESEN1:casa");
  }
}
