// The panes of an answer from a dictd-format dictionary: entries under their database's
// title with the headword line bold and cross-references as links, the suggestions as links,
// and the offline dictionaries offered after a failed web lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "lookup/RtfDocument.h"
#include "processing/DictAnswerText.h"

namespace {

Rtf::Document definitionOf(const PageOutcome &outcome) {
  EXPECT_EQ(outcome.Definition.Kind, PaneKind::Rtf);
  return Rtf::Read(outcome.Definition.Text);
}

// The runs of a document whose format satisfies the check, by their text.
template <typename Check> std::vector<std::string> runsWhere(const Rtf::Document &d, Check check) {
  std::vector<std::string> texts;
  for (const Rtf::Paragraph &paragraph : d.Paragraphs)
    for (const Rtf::Run &run : paragraph.Runs)
      if (check(run.Format) && !run.Text.empty())
        texts.push_back(run.Text);
  return texts;
}

DictAnswer houseAnswer() {
  DictAnswer answer;
  answer.definitions = {
      {"house", "wn", "WordNet (r) 3.0 (2006)",
       "house\n    n 1: a dwelling; see {home} and {domestic\n         animal} [syn: {firm}]\n"},
      {"house", "gcide", "", "House \\Hous\\, n.\n   A {building}; a lone } and {unclosed\n"}};
  answer.prefixMatches = {{"wn", "house"}, {"wn", "house arrest"}, {"gcide", "house arrest"}};
  answer.levMatches = {{"wn", "hose"}, {"wn", "mouse"}};
  return answer;
}

} // namespace

TEST(DictAnswerText, EntriesShowTitleBoldHeadwordLineAndCrossReferences) {
  clsPageState state;
  const PageOutcome outcome = DictAnswerOutcome(state, houseAnswer(), "house", {});
  EXPECT_TRUE(outcome.Finished);
  EXPECT_FALSE(outcome.NotFound);
  const Rtf::Document d = definitionOf(outcome);
  const std::string text = d.PlainText();
  EXPECT_EQ(text.find("WordNet (r) 3.0 (2006)\nhouse\n    n 1: a dwelling; see home and domestic\n"
                      "         animal [syn: firm]\n"),
            0u)
      << text;
  // A database without a title is named by its short name; backslashes, a lone brace and an
  // unclosed one are text.
  EXPECT_NE(text.find("gcide\nHouse \\Hous\\, n.\n   A building; a lone } and {unclosed"),
            std::string::npos)
      << text;
  EXPECT_EQ(runsWhere(d, [](const Rtf::CharFormat &f) { return f.Italic; }),
            (std::vector<std::string>{"WordNet (r) 3.0 (2006)", "gcide"}));
  EXPECT_EQ(runsWhere(d, [](const Rtf::CharFormat &f) { return f.Bold; }),
            (std::vector<std::string>{"house", "House \\Hous\\, n."}));
  EXPECT_EQ(runsWhere(d, [](const Rtf::CharFormat &f) { return f.Underline; }),
            (std::vector<std::string>{"home", "domestic", "animal", "firm", "building"}));
  EXPECT_EQ(state.PageRtf, outcome.Definition.Text);
}

TEST(DictAnswerText, CrossReferencesAreWholePhrases) {
  struct Case {
    const char *name;
    const char *text;
    std::vector<std::string> references;
  };
  const Case cases[] = {
      {"plain", "see {home} and {house}", {"home", "house"}},
      {"over a line end", "a {domestic\n     animal}.", {"domestic animal"}},
      {"unclosed", "a {brace and more\n\n}", {}},
      {"nested opening", "{a {b}", {"b"}},
      {"empty", "{} {  }", {}},
      {"beyond the code page", "{\xCE\xBB-calculus}", {"\xCE\xBB-calculus"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CrossReferences(c.text), c.references) << c.name;
}

TEST(DictAnswerText, SuggestionsAreLinksEachOnceWithoutTheWordFound) {
  clsPageState state;
  const PageOutcome outcome = DictAnswerOutcome(state, houseAnswer(), "house", {});
  ASSERT_TRUE(state.Links.has_value());
  std::vector<std::string> words;
  for (const clsLink &link : *state.Links) {
    words.push_back(link.Word);
    EXPECT_EQ(link.Link, "");
  }
  EXPECT_EQ(words, (std::vector<std::string>{"house arrest", "hose", "mouse"}));
  EXPECT_TRUE(state.LinksLookWordsUp);
  EXPECT_EQ(Rtf::Read(outcome.Alternatives.Text).PlainText(), "house arrest\nhose\nmouse");
}

TEST(DictAnswerText, NoEntryShowsTheNotFoundMessageAndTheSuggestions) {
  DictAnswer answer;
  answer.prefixMatches = {{"wn", "house"}, {"wn", "housing"}};
  ProcessTexts texts;
  clsPageState state;
  const PageOutcome outcome = DictAnswerOutcome(state, answer, "hous", texts);
  EXPECT_TRUE(outcome.NotFound);
  const std::string text = definitionOf(outcome).PlainText();
  EXPECT_NE(text.find(texts.NotFound), std::string::npos);
  EXPECT_NE(text.find(texts.AlternativesFound), std::string::npos);
  EXPECT_EQ(Rtf::Read(outcome.Alternatives.Text).PlainText(), "house\nhousing");

  clsPageState none;
  const PageOutcome nothing = DictAnswerOutcome(none, DictAnswer{}, "qqq", texts);
  EXPECT_TRUE(nothing.NotFound);
  EXPECT_EQ(nothing.Alternatives.Kind, PaneKind::Unchanged);
  EXPECT_EQ(definitionOf(nothing).PlainText().find(texts.AlternativesFound), std::string::npos);
}

// Entry text is UTF-8; characters beyond the code page survive as Unicode escapes, and text
// that is not UTF-8 is read as Windows-1252.
TEST(DictAnswerText, TextKeepsEveryCharacter) {
  DictAnswer answer;
  answer.definitions = {{"casa", "freedict-spa-eng", "Spanish-English",
                         "casa /k\xCB\x88"
                         "asa/ \xF0\x9D\x84\x9E\n1. house\n"},
                        {"caf\xE9", "old", "Latin-1", "caf\xE9\n"}};
  clsPageState state;
  const std::string text = definitionOf(DictAnswerOutcome(state, answer, "casa", {})).PlainText();
  EXPECT_NE(text.find("casa /k\xCB\x88"
                      "asa/ \xF0\x9D\x84\x9E\n1. house"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << text;
}

TEST(DictAnswerText, FailedLookupOffersTheOfflineDictionaries) {
  clsPageState state;
  const std::string rtf = OfflineFallbackAlternatives(
      state, {{"ENEN7", "WordNet"}, {"ENEN8", "GCIDE {x}"}}, "Look it up in %1", "house");
  EXPECT_EQ(Rtf::Read(rtf).PlainText(), "Look it up in WordNet\nLook it up in GCIDE {x}");
  ASSERT_TRUE(state.Links.has_value());
  ASSERT_EQ(state.Links->size(), 2u);
  EXPECT_EQ((*state.Links)[0].Word, "Look it up in WordNet");
  EXPECT_TRUE(state.LinksLookWordsUp);
  OfflineLookupTarget target;
  ASSERT_TRUE(ParseOfflineLookupAddress((*state.Links)[1].Link, target));
  EXPECT_EQ(target.Key, "ENEN8");
  EXPECT_EQ(target.Word, "house");
  // A word with a colon survives; other addresses are no offline lookups.
  ASSERT_TRUE(ParseOfflineLookupAddress(OfflineLookupAddress("ENEN7", "a:b"), target));
  EXPECT_EQ(target.Word, "a:b");
  EXPECT_FALSE(ParseOfflineLookupAddress("www.example.org/lookup-in:X:y", target));
  EXPECT_FALSE(ParseOfflineLookupAddress("lookup-in::y", target));
}

// However large the answer, the panes get the budget's worth: whole lines of
// text, the first cross-references as links and the rest as plain braces, a
// note that the rest was cut, and RTF a small multiple of the text kept.
TEST(DictAnswerText, AHugeAnswerShowsWhatFitsAndSaysTheRestWasCut) {
  std::string line;
  while (line.size() < 60)
    line += "{x} ";
  line += '\n';
  std::string dense = "x\n";
  while (dense.size() < 3 * DictAnswerBudget::kTextBytes)
    dense += line;
  const struct {
    const char *name;
    DictAnswer answer;
  } cases[] = {
      {"one entry past the text budget", {{{"x", "wn", "Cross", dense}}, {}, {}}},
      {"cut by the reader", {{{"x", "wn", "Cross", "x\n  {a} and {b}\n"}}, {}, {}, true}},
      {"more entries than the budget",
       {std::vector<DictDefinition>(300, {"x", "wn", "Cross", "x\n  one\n"}), {}, {}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    clsPageState state;
    const PageOutcome outcome = DictAnswerOutcome(state, c.answer, "x", {});
    EXPECT_LE(outcome.Definition.Text.size(), 8 * DictAnswerBudget::kTextBytes);
    EXPECT_LE(state.PageText.size(), DictAnswerBudget::kTextBytes + 2 * DictAnswerBudget::kEntries);
    const Rtf::Document document = definitionOf(outcome);
    const std::vector<std::string> links =
        runsWhere(document, [](const Rtf::CharFormat &f) { return f.Underline; });
    EXPECT_LE(links.size(), DictAnswerBudget::kCrossReferences);
    const std::string text = document.PlainText();
    EXPECT_NE(text.find("the rest of it was cut off"), std::string::npos);
  }
}

TEST(DictAnswerText, MissingSuggestionsAreNoted) {
  DictAnswer answer = houseAnswer();
  answer.prefixMatches.clear();
  answer.levMatches.clear();
  answer.suggestionsMissing = true;
  clsPageState state;
  const std::string text = definitionOf(DictAnswerOutcome(state, answer, "house", {})).PlainText();
  EXPECT_NE(text.find("closed the connection before it sent the suggestions"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("cut off"), std::string::npos) << text;
}

// A headword stored with blanks around it is offered bare, once, and not at
// all when it is the word whose entries are shown.
TEST(DictAnswerText, SuggestionsWithBlanksAroundThemAreOfferedBare) {
  DictAnswer notFound;
  notFound.prefixMatches = {{"spa", "hace "}, {"spa", "hacer"}};
  notFound.levMatches = {{"spa", "hace "}, {"spa", " hace"}};
  clsPageState state;
  DictAnswerOutcome(state, notFound, "hac", {});
  ASSERT_TRUE(state.Links.has_value());
  std::vector<std::string> words;
  for (const clsLink &link : *state.Links)
    words.push_back(link.Word);
  EXPECT_EQ(words, (std::vector<std::string>{"hace", "hacer"}));

  DictAnswer found = notFound;
  found.definitions = {{"hace ", "spa", "Spanish", "hace ...\n  ..ago\n"}};
  clsPageState shown;
  DictAnswerOutcome(shown, found, "hace", {});
  words.clear();
  for (const clsLink &link : *shown.Links)
    words.push_back(link.Word);
  EXPECT_EQ(words, std::vector<std::string>{"hacer"});
}
