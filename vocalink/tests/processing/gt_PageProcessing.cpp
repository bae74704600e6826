/*
 * Tests of DocumentReceived, which takes a fetched page for a word under a site record and a
 * clsPageState. It returns a PageOutcome describing what the definition and alternatives panes
 * show and what comes next: following a link, looking up another word, repeating the search or
 * fetching a frame. State carries across calls: several tests call it twice on one state to show
 * that a follow-up happens only once, and they reset the state with state = {} between lookups.
 * Pages come from fixtures in TEST_DATA_DIR and records from the shared test support. The last
 * tests cover ExtractLinks, which turns href attributes matched by the record's HRef pattern into
 * completed addresses paired with their anchor text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gtsupport_Records.h"
#include "processing/LinkExtraction.h"
#include "processing/PageConversion.h"
#include "processing/PageProcessing.h"
#include "processing/PatternWord.h"
#include "processing/RtfConversion.h"

namespace {

// A missing fixture is reported under its name, but the test continues with an empty page, which
// the later expectations then reject.
std::string fixture(const std::string &name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The visible text of a definition pane body made of the colour table and a
// fragment of PageRtf.
std::string shownText(const clsPageState &state, const PaneUpdate &pane) {
  // A definition pane body is the state's colour table followed by an RTF fragment. The helper
  // checks both, strips the table and renders the rest, so tests compare visible wording
  // independent of formatting codes.
  EXPECT_EQ(pane.Kind, PaneKind::Rtf);
  EXPECT_TRUE(pane.Text.starts_with(state.ColourTable));
  return RtfToPlainText(std::string_view(pane.Text).substr(state.ColourTable.size()));
}

// The exact definition text a not-found page produces with default ProcessTexts; tests compare
// against it whole or as a prefix.
const std::string kNotFound = NotFoundMessage(ProcessTexts{}.NotFound);

TEST(ProcessPage, CambridgeDefinitionIsCutOutWithItsFormatting) {
  const clsWebPageOptions record = testrecords::ESEN4();
  clsPageState state;
  // The definition is cut out with its bold and italic kept, and the page's colours join the
  // colour table. state.PageRtf ends up equal to the full pane body, table included.
  const PageOutcome out = DocumentReceived(state, record, "casa", fixture("esen4_found.html"));
  EXPECT_FALSE(out.NotFound);
  EXPECT_TRUE(out.Finished);
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_EQ(shownText(state, out.Definition),
            "casa nombre femenino 1 house; home vivo en una casa grande I live in a big house "
            "2 (empresa) firm & company ");
  EXPECT_NE(out.Definition.Text.find("\\b casa\\b0 "), std::string::npos);
  EXPECT_NE(out.Definition.Text.find("\\i nombre femenino\\i0 "), std::string::npos);
  EXPECT_NE(state.ColourTable.find("\\red51\\green102\\blue255;"), std::string::npos);
  EXPECT_NE(state.ColourTable.find("\\red0\\green0\\blue176;"), std::string::npos);
  // The page's result links are the alternatives, completed against the site.
  ASSERT_TRUE(state.Links.has_value());
  ASSERT_EQ(state.Links->size(), 2u);
  EXPECT_EQ((*state.Links)[0], (clsLink{"dict.test/define.asp?key=casa*1+0", "casa"}));
  EXPECT_EQ((*state.Links)[1], (clsLink{"dict.test/define.asp?key=casar*1+0", "casar"}));
  EXPECT_EQ(out.Alternatives.Kind, PaneKind::Rtf);
  // Each link's word is shown underlined and followed by \par, in the order the links appear on
  // the page.
  EXPECT_EQ(out.Alternatives.Text, "\\ul casa\\ulnone \\par \\ul casar\\ulnone \\par ");
  EXPECT_EQ(state.PageRtf, out.Definition.Text);
}

TEST(ProcessPage, NotFoundPageFollowsTheLinkOfTheWordInAnotherCase) {
  const clsWebPageOptions record = testrecords::ESEN4();
  clsPageState state;
  // "cas" equals the page's "Cas" link apart from case, so that link is chosen and its word goes
  // into the word box. FollowingAlternative is set, and the lookup stays unfinished until the
  // followed page arrives.
  const PageOutcome out = DocumentReceived(state, record, "cas", fixture("esen4_notfound.html"));
  EXPECT_TRUE(out.NotFound);
  EXPECT_EQ(out.Definition.Text, kNotFound);
  EXPECT_EQ(out.Next, FollowUp::FollowLink);
  EXPECT_EQ(out.WordBoxText, "Cas");
  EXPECT_EQ(state.ChosenLink, (clsLink{"dict.test/define.asp?key=Cas*1+0", "Cas"}));
  EXPECT_TRUE(state.FollowingAlternative);
  EXPECT_FALSE(out.Finished);
}

TEST(ProcessPage, NotFoundPageWithoutMatchingLinkListsThem) {
  const clsWebPageOptions record = testrecords::ESEN4();
  clsPageState state;
  // "xyz" matches no link, so nothing is followed. The definition gets the not-found text plus a
  // hint, and every link is listed in the alternatives pane.
  const PageOutcome out = DocumentReceived(state, record, "xyz", fixture("esen4_notfound.html"));
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_TRUE(out.Finished);
  EXPECT_EQ(out.Definition.Text,
            kNotFound +
                "\\par {\\cf1 \\b  Alternatives were found. See right panel \\b0 } \\par  ");
  EXPECT_TRUE(out.Alternatives.Text.starts_with(
      "\\ul casa\\ulnone \\par \\ul Cas\\ulnone \\par \\ul caso\\ulnone \\par "));
  EXPECT_FALSE(state.FollowingAlternative);
}

TEST(ProcessPage, SingleLinkIsFollowedOnlyOnce) {
  const clsWebPageOptions record = testrecords::ITIT1();
  clsPageState state;
  PageOutcome out = DocumentReceived(state, record, "casz", fixture("itit1_notfound.html"));
  // The first not-found pattern does not match; the second, with the word, does.
  EXPECT_TRUE(out.NotFound);
  EXPECT_EQ(out.Next, FollowUp::FollowLink);
  EXPECT_EQ(state.ChosenLink,
            (clsLink{"dict.test/interna_ita.html?sinonimi=0&exact=true&parola=casa", "casa"}));
  // Were the followed page not found either, no further link is followed.
  out = DocumentReceived(state, record, "casa", fixture("itit1_notfound.html"));
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_TRUE(out.Finished);
  EXPECT_FALSE(state.FollowingAlternative);
}

TEST(ProcessPage, GarzantiDefinitionWithWordAndRewrittenLinks) {
  const clsWebPageOptions record = testrecords::ITIT1();
  clsPageState state;
  // The single link extracted from the page is completed to the site's query address with the
  // linked word at the end.
  const PageOutcome out = DocumentReceived(state, record, "casa", fixture("itit1_found.html"));
  EXPECT_FALSE(out.NotFound);
  EXPECT_EQ(shownText(state, out.Definition),
            "  Lemma casa  1 s.f. edificio adibito ad abitazione; casato \r\n");
  ASSERT_TRUE(state.Links.has_value());
  ASSERT_EQ(state.Links->size(), 1u);
  EXPECT_EQ(state.Links->front().Link,
            "dict.test/interna_ita.html?sinonimi=0&exact=true&parola=casato");
}

TEST(ProcessPage, SingleAlternativeIsLookedUpOnce) {
  const clsWebPageOptions record = testrecords::ESEN2();
  clsPageState state;
  // A not-found page offering a single alternative asks the window to look that word up, places it
  // in the word box, and sets FollowingAlternative.
  PageOutcome out = DocumentReceived(state, record, "casas", fixture("esen2_notfound.html"));
  EXPECT_TRUE(out.NotFound);
  EXPECT_EQ(out.Alternatives.Kind, PaneKind::Rtf);
  EXPECT_EQ(out.Next, FollowUp::LookUpWord);
  EXPECT_EQ(out.WordBoxText, "casa");
  EXPECT_TRUE(state.FollowingAlternative);

  // With the flag already set, a second not-found page stops here, clears the flag, and shows the
  // not-found text followed by \par.
  out = DocumentReceived(state, record, "casa", fixture("esen2_notfound.html"));
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_TRUE(out.Finished);
  EXPECT_FALSE(state.FollowingAlternative);
  EXPECT_TRUE(out.Definition.Text.starts_with(kNotFound + "\\par "));
}

TEST(ProcessPage, WordReferenceStyleRules) {
  const clsWebPageOptions record = testrecords::ESEN2();
  clsPageState state;
  const PageOutcome out = DocumentReceived(state, record, "casa", fixture("esen2_found.html"));
  EXPECT_FALSE(out.NotFound);
  const std::string shown = shownText(state, out.Definition);
  EXPECT_TRUE(
      shown.starts_with("casa  nf \r\n (vivienda) house, home\r\n Arquit. building edificio"))
      << shown;
  EXPECT_EQ(shown.find("see also"), std::string::npos);
  EXPECT_NE(out.Definition.Text.find("\\b casa\\b0 "), std::string::npos);
  EXPECT_NE(out.Definition.Text.find("\\i (vivienda)\\i0 "), std::string::npos);
  EXPECT_NE(state.ColourTable.find("\\red0\\green0\\blue255;"), std::string::npos);
  // With no link pattern in this record, Links is left unset rather than set to an empty list.
  EXPECT_FALSE(state.Links.has_value()); // no HRef: no links
}

TEST(ProcessPage, EspasaWordIsMatchedLiterally) {
  const clsWebPageOptions record = testrecords::ESES6();
  clsPageState state;
  // The spaces around the word are trimmed before the word is placed into the record's pattern.
  PageOutcome out = DocumentReceived(state, record, " casa ", fixture("eses6_found.html"));
  EXPECT_FALSE(out.NotFound);
  const std::string shown = shownText(state, out.Definition);
  EXPECT_TRUE(shown.starts_with("casa f. Edificio para habitar.")) << shown;
  EXPECT_NE(shown.find("\r\n\x95"
                       "Familia, gente que vive junta."),
            std::string::npos);

  // A full stop in the word is taken literally, not as "any character".
  out = DocumentReceived(state, record, "cas.", fixture("eses6_found.html"));
  // (no match, so the whole page is shown)
  EXPECT_TRUE(out.Finished);
  EXPECT_NE(shownText(state, out.Definition).find("Espasa Calpe\r\n\r\n casa f."),
            std::string::npos);

  // A bracket in the word makes the pattern invalid: the error is shown.
  out = DocumentReceived(state, record, "casa(", fixture("eses6_found.html"));
  EXPECT_EQ(out.Definition.Kind, PaneKind::PlainText);
  EXPECT_NE(out.Definition.Text.find(": "), std::string::npos);
  EXPECT_FALSE(out.Finished);

  // This not-found page leaves the alternatives pane Unchanged but still finishes the lookup.
  out = DocumentReceived(state, record, "casz", fixture("eses6_notfound.html"));
  EXPECT_TRUE(out.NotFound);
  EXPECT_EQ(out.Definition.Text, kNotFound);
  EXPECT_EQ(out.Alternatives.Kind, PaneKind::Unchanged);
  EXPECT_TRUE(out.Finished);
}

TEST(ProcessPage, WordWithPlusIsEscaped) {
  // Surrounding spaces are trimmed, and regex specials such as + . | ? $ ^ * and backslash are
  // escaped, while parentheses and brackets are left as they are.
  EXPECT_EQ(EscapeWordForPattern("  c++ "), "c\\+\\+");
  EXPECT_EQ(EscapeWordForPattern("a.b|c?d$e^f*g\\h"), "a\\.b\\|c\\?d\\$e\\^f\\*g\\\\h");
  EXPECT_EQ(EscapeWordForPattern("(x)[y]"), "(x)[y]");
  clsWebPageOptions record;
  // \f in the pattern is replaced by the escaped word, so "def: (\f [a-z]+)" with "c++" becomes
  // "def: (c\+\+ [a-z]+)" and captures "c++ language". The colour table prefix is stripped before
  // rendering.
  record.RegExpFind = "def: (\\f [a-z]+)";
  clsPageState state;
  const PageOutcome out = DocumentReceived(state, record, "c++", "def: c++ language; cxx lang");
  EXPECT_EQ(RtfToPlainText(out.Definition.Text.substr(state.ColourTable.size())), "c++ language");
}

TEST(ProcessPage, InvalidNotFoundPatternIsReported) {
  clsWebPageOptions record;
  // The not-found pattern also receives the word at \f, and its unclosed bracket makes it invalid.
  // The error is reported in the definition pane rather than being treated as a match or a miss.
  record.RegExpWordNotFound = "no (\\f";
  clsPageState state;
  const PageOutcome out = DocumentReceived(state, record, "word", "page text");
  EXPECT_EQ(out.Definition.Kind, PaneKind::PlainText);
  EXPECT_FALSE(out.Definition.Text.empty());
  EXPECT_FALSE(out.Finished);
}

TEST(ProcessPage, VoxLoginPromptRepeatsTheSearchOnce) {
  const clsWebPageOptions record = testrecords::ESES1();
  clsPageState state;
  // The first login prompt asks for the search to be repeated and records this in
  // RepeatSearchDone.
  PageOutcome out = DocumentReceived(state, record, "casa", fixture("eses1_login.html"));
  EXPECT_EQ(out.Next, FollowUp::RepeatSearch);
  EXPECT_TRUE(state.RepeatSearchDone);
  // A second prompt is shown as the page.
  out = DocumentReceived(state, record, "casa", fixture("eses1_login.html"));
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_TRUE(out.Finished);
  EXPECT_FALSE(state.RepeatSearchDone);
  EXPECT_NE(shownText(state, out.Definition).find("Usuario:  Clave:"), std::string::npos);

  state = {};
  out = DocumentReceived(state, record, "casa", fixture("eses1_found.html"));
  EXPECT_EQ(shownText(state, out.Definition),
            "1. casa f. Edificio para habitar. La casa de mis padres.  ");
}

TEST(ProcessPage, DudenFramePageIsFetchedFirst) {
  const clsWebPageOptions record = testrecords::DEDE1();
  clsPageState state;
  // A frameset page is not shown. Its frame address from the record is stored as pending, and the
  // definition pane stays Unchanged until the frame page arrives.
  PageOutcome out = DocumentReceived(state, record, "Haus", fixture("dede1_frameset.html"));
  EXPECT_EQ(out.Next, FollowUp::FetchFrame);
  EXPECT_EQ(state.PendingFrameUrl, record.WebFrame);
  EXPECT_EQ(out.Definition.Kind, PaneKind::Unchanged);
  EXPECT_TRUE(state.PageHtml.empty()); // the first page is not shown

  // The frame page is processed as an ordinary page, and DocumentReceived clears FrameFetched once
  // it is done.
  state.FrameFetched = true; // the window requests the frame page
  out = DocumentReceived(state, record, "Haus", fixture("dede1_found.html"));
  EXPECT_FALSE(state.FrameFetched);
  EXPECT_TRUE(out.Finished);
  EXPECT_EQ(shownText(state, out.Definition),
            " Haus, das; -es, H\xE4user: Substantiv, Neutrum Geb\xE4ude, das Menschen zum "
            "Wohnen dient ein altes Haus\r\n ");
}

TEST(ProcessPage, MerriamWebsterOptionList) {
  const clsWebPageOptions record = testrecords::ENEN2();
  clsPageState state;
  PageOutcome out = DocumentReceived(state, record, "colr", fixture("enen2_list.html"));
  ASSERT_TRUE(state.Links.has_value());
  ASSERT_EQ(state.Links->size(), 3u);
  // Each option becomes a link whose jump parameter is its own word; the list parameter carries
  // every option URL-encoded, with %3D for '=' and %3B for ';'.
  const std::string list = "&list=color%3D1%3Bcolour%3D2%3Bcollar%3D3";
  const std::string base =
      "dict.test/cgi-bin/dictionary?hdwd=color&listword=color&book=Dictionary&jump=";
  EXPECT_EQ((*state.Links)[0], (clsLink{base + "color" + list, "color"}));
  EXPECT_EQ((*state.Links)[1], (clsLink{base + "colour" + list, "colour"}));
  EXPECT_EQ((*state.Links)[2], (clsLink{base + "collar" + list, "collar"}));
  // "colr" matches no option, so the lookup is not found and the options are listed without any
  // follow-up.
  EXPECT_TRUE(out.NotFound);
  EXPECT_EQ(out.Next, FollowUp::None);
  EXPECT_EQ(out.Alternatives.Text,
            "\\ul color\\ulnone \\par \\ul colour\\ulnone \\par \\ul collar\\ulnone \\par ");

  state = {};
  // "COLOUR" matches the "colour" option ignoring case, so that link is followed.
  out = DocumentReceived(state, record, "COLOUR", fixture("enen2_list.html"));
  EXPECT_EQ(out.Next, FollowUp::FollowLink);
  EXPECT_EQ(state.ChosenLink.Word, "colour");
}

TEST(ProcessPage, PageWithoutLinksKeepsTheLinksOfThePreviousPage) {
  clsWebPageOptions record;
  record.RegExpFind = "(x)";
  clsPageState state;
  state.SavedLinks = std::vector<clsLink>{{"dict.test/a", "a"}};
  // This page yields no links, so the links saved from the previous page are restored into Links
  // and the alternatives pane is left as it was.
  const PageOutcome out = DocumentReceived(state, record, "x", "x");
  EXPECT_EQ(out.Alternatives.Kind, PaneKind::Unchanged);
  ASSERT_TRUE(state.Links.has_value());
  EXPECT_EQ(state.Links->front().Word, "a");
}

TEST(ExtractLinks, AddressesAreCompleted) {
  clsWebPageOptions record;
  record.WebPage = "dict.test/dir/page.asp?w=";
  record.HRef = "[^\"']*show";
  const std::string text =
      "<a href=\"show?w=a&amp;b\">one</a> <a href='/dir/show?w=two words'>t&eacute;</a>"
      "<a href=\"http://other.test/show?x\">x</a><a href=\"https://secure.test/show?y\">ab</a>";
  const std::vector<clsLink> links = ExtractLinks(text, record);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0], (clsLink{"dict.test/dir/show?w=a&b", "one"}));
  EXPECT_EQ(links[1], (clsLink{"dict.test/dir/show?w=two%20words", "t\xE9"}));
  EXPECT_EQ(links[2], (clsLink{"other.test/show?x", "x"}));
  EXPECT_EQ(links[3], (clsLink{"https://secure.test/show?y", "ab"}));
}

// A link is completed against the address of the page it is on: its scheme,
// host and port, and for a relative link the page's first directory; an
// absolute path replaces the whole path.
TEST(ExtractLinks, LinksResolveAgainstThePageAddress) {
  struct Case {
    const char *name;
    std::string webPage, href, link;
  } cases[] = {
      {"secure page, relative link", "https://dict.test/results.asp?searchword=",
       "define.asp?key=13", "https://dict.test/define.asp?key=13"},
      {"secure page, absolute path", "https://dict.test/results.asp?searchword=",
       "/define.asp?key=13", "https://dict.test/define.asp?key=13"},
      {"plain page with a port", "http://dict.test:8080/results.asp?w=", "define.asp?key=13",
       "http://dict.test:8080/define.asp?key=13"},
      {"scheme in capitals", "HTTPS://Dict.Test/results.asp?w=", "define.asp?key=13",
       "https://Dict.Test/define.asp?key=13"},
      {"page without a scheme, relative link",
       "dict.test/results.asp?searchword=", "define.asp?key=13", "dict.test/define.asp?key=13"},
      {"page without a scheme, absolute path",
       "dict.test:8080/a/results.asp?w=", "/define.asp?key=13", "dict.test:8080/define.asp?key=13"},
      {"secure page, relative link keeps the first directory",
       "https://www.wr.test/fr/en/translation.asp?fren=", "define.asp?key=13",
       "https://www.wr.test/fr/define.asp?key=13"},
      {"first directory of a page with a port", "https://dict.test:8443/fr/en/t.asp?w=",
       "define.asp?key=13", "https://dict.test:8443/fr/define.asp?key=13"},
      {"a slash in the query is no directory", "https://dict.test/t.asp?from=a/b&w=",
       "define.asp?key=13", "https://dict.test/define.asp?key=13"},
      {"page address without a path", "https://dict.test", "define.asp?key=13",
       "https://dict.test/define.asp?key=13"},
      {"link to another host takes the page's scheme", "https://dict.test/r.asp?w=",
       "//other.test/define.asp?key=13", "https://other.test/define.asp?key=13"},
      {"plain link to another host", "https://dict.test/r.asp?w=",
       "http://other.test/define.asp?key=13", "other.test/define.asp?key=13"},
      {"secure link to another host", "dict.test/r.asp?w=", "https://other.test/define.asp?key=13",
       "https://other.test/define.asp?key=13"},
  };
  // Each case places one anchor with the text "casa" in a paragraph. The HRef pattern selects it
  // by its define.asp?key= part, and the scheme of the page address is written in lower case while
  // the host keeps its case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clsWebPageOptions record;
    record.WebPage = c.webPage;
    record.HRef = "[^\"']*define\\.asp\\?key=";
    const std::vector<clsLink> links =
        ExtractLinks("<p>See <a href=\"" + c.href + "\">casa</a> here</p>", record);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].Link, c.link);
    EXPECT_EQ(links[0].Word, "casa");
  }
}

} // namespace
