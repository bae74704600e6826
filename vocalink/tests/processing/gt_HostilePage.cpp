/*
 * Stress tests for page conversion and page processing on random and extreme input. The first test
 * converts every file in the test data directory, and 200 random markups built from fragments,
 * under each of seven records. For each result, expectAligned checks that the RTF renders to
 * exactly PageText and that RtfSlice over random ranges renders the matching substring. The second
 * test feeds very large nested, unclosed, entity-heavy, raw-byte and random pages to
 * DocumentReceived and only requires that the definition pane changes, so a hang shows up as a run
 * that never ends. The third test requires that a heavily backtracking pattern ends as a
 * plain-text error rather than a finished result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "gtsupport_Records.h"
#include "processing/PageConversion.h"
#include "processing/PageProcessing.h"
#include "processing/RtfConversion.h"

namespace {

// Binary mode keeps CR LF pairs exactly as stored, which matters because the conversion treats
// line breaks and their neighbouring spaces specially.
std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh vector is built on each call, and every page in these tests is run through each of the
// seven records in turn.
std::vector<clsWebPageOptions> allRecords() {
  return {testrecords::ESEN4(), testrecords::ESEN2(), testrecords::ESES6(), testrecords::ESES1(),
          testrecords::DEDE1(), testrecords::ENEN2(), testrecords::ITIT1()};
}

// Markup made of the pieces the conversion reacts to, in random order.
std::string randomMarkup(std::mt19937 &rng, std::size_t pieces) {
  // The fragments mix balanced and unbalanced tags, comment and script openers with or without
  // their closers, the RTF specials backslash and braces, known, unknown and numeric entities,
  // line breaks, tabs, double spaces and bare angle brackets. Because they are drawn at random,
  // tags are mostly left unclosed or closed out of order.
  static const char *const parts[] = {"<p>",
                                      "</p>",
                                      "<br>",
                                      "<b>",
                                      "</b>",
                                      "<i>",
                                      "</i>",
                                      "<font color=\"#FF0000\">",
                                      "<font color=\"#00ff00\">",
                                      "</font>",
                                      "<span class='def-example'>",
                                      "</span>",
                                      "<span class=\"gram\">",
                                      "<li>",
                                      "</li>",
                                      "<pre>",
                                      "</pre>",
                                      "<!--",
                                      "-->",
                                      "<script>",
                                      "</script>",
                                      "\\",
                                      "{",
                                      "}",
                                      "&amp;",
                                      "&eacute;",
                                      "&bogus ",
                                      "&#233;",
                                      "/&",
                                      "\r\n",
                                      "\n",
                                      "\t",
                                      "  ",
                                      "word",
                                      "Wort",
                                      "\xE9t\xE9",
                                      "<table><tr><td>",
                                      "</td></tr></table>",
                                      "<a href=\"define.asp?key=x\">x</a>",
                                      "<sup>1</sup>",
                                      "<u>",
                                      "</u>",
                                      "?",
                                      "<div>",
                                      "<option value=a>",
                                      "</select>",
                                      "<",
                                      ">",
                                      "casa",
                                      ";",
                                      "="};
  // The indices cover every fragment, and std::size keeps the bound correct if fragments are
  // added. Picks are independent and with replacement, so a fragment may repeat.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::string page;
  for (std::size_t i = 0; i < pieces; ++i)
    page += parts[pick(rng)];
  return page;
}

// PageRtf shows exactly PageText (for pages without Unicode escapes), and any
// slice of it shows the same positions of PageText.
void expectAligned(const ConvertedPage &page, std::mt19937 &rng) {
  // ASSERT returns from this helper on the first mismatch, because slicing a misaligned RTF would
  // only repeat the same failure 50 times.
  ASSERT_EQ(RtfToPlainText(page.PageRtf), page.PageText);
  const std::string &t = page.PageText;
  if (t.empty())
    return;
  // Positions are 1-based, matching RtfSlice's start argument; that is why the expected text below
  // is taken with substr(start - 1).
  std::uniform_int_distribution<std::size_t> pos(1, t.size());
  for (int k = 0; k < 50; ++k) {
    const std::size_t start = pos(rng);
    // Lengths run from 0 to 39 and are capped so the slice ends at the last character at most. For
    // example, with a size of 10 and a start of 8 the cap is 3, covering positions 8 to 10.
    const std::size_t length = std::min<std::size_t>(pos(rng) % 40, t.size() - start + 1);
    // A slice cannot start or end inside a paragraph's CR LF pair.
    if ((start > 1 && t[start - 2] == '\r' && t[start - 1] == '\n') ||
        (start + length - 1 < t.size() && length > 0 && t[start + length - 2] == '\r'))
      continue;
    // A zero length expects an empty rendering. The streamed start and length, together with the
    // seed traced by the caller, are enough to replay a failing slice.
    EXPECT_EQ(RtfToPlainText(RtfSlice(page.PageRtf, start, length)), t.substr(start - 1, length))
        << "start " << start << " length " << length;
  }
}

TEST(ConvertPage, RtfShowsThePlainTextOfEveryPage) {
  // A new seed on each run widens coverage over time. The scoped trace prints the seed on any
  // failure, so the run can be repeated by fixing the seed here.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Every directory entry under TEST_DATA_DIR is read as a page, not only the fixtures named
  // elsewhere. Each entry is traced by file name.
  for (const auto &entry : std::filesystem::directory_iterator(TEST_DATA_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    for (const clsWebPageOptions &record : allRecords())
      expectAligned(ConvertPage(readFile(entry.path()), record), rng);
  }
  // 200 random pages of 60 fragments each; the markup itself is traced, so a failing input can be
  // read directly from the output.
  for (int i = 0; i < 200; ++i) {
    const std::string html = randomMarkup(rng, 60);
    SCOPED_TRACE(html);
    for (const clsWebPageOptions &record : allRecords())
      expectAligned(ConvertPage(html, record), rng);
  }
}

TEST(HostilePage, NeverHangsTheConversion) {
  // Each page below repeats its pattern 40000 times. The nested page, for instance, is 40000
  // opening pairs, the text, then 40000 closing pairs, using the class name that the class-tag
  // tests also use.
  const std::size_t n = 40000;
  std::string nested;
  for (std::size_t i = 0; i < n; ++i)
    nested += "<span class='def-example'><div class=\"gram\">";
  nested += "text";
  for (std::size_t i = 0; i < n; ++i)
    nested += "</div></span>";

  std::string manyNames; // a distinct element name carrying the class each time
  std::string manyColours;
  // manyNames gives 40000 different element names from t0 upward. manyColours gives 40000 distinct
  // colours, and the colour-table tests show one table entry per distinct colour.
  for (std::size_t i = 0; i < n; ++i) {
    manyNames += "<t" + std::to_string(i) + " class='def-example'>x</t" + std::to_string(i) + ">";
    char colour[8];
    // %06zX writes i as six upper-case hex digits; for example, 255 gives 0000FF. The buffer holds
    // six digits plus the terminator, and 39999 still fits in six digits.
    std::snprintf(colour, sizeof colour, "%06zX", i);
    manyColours += "<font color=\"#" + std::string(colour) + "\">c</font> ";
  }
  // Each repetition opens a pre block, a comment, a script, a font and a tag whose attribute value
  // never arrives, and none of them is ever closed.
  std::string unclosed;
  for (std::size_t i = 0; i < n; ++i)
    unclosed += "<pre>x <!-- <script>y <font color=\"#1\"><b class=";
  // Unknown entity names, an out-of-range decimal reference, an empty hexadecimal reference and a
  // bare ampersand, repeated 40000 times.
  std::string entities;
  for (std::size_t i = 0; i < n; ++i)
    entities += "&aaaaaaaaa&#9999999;&#x;&";
  // The charset meta tag switches the conversion to UTF-8 decoding, so the repeated raw byte run
  // that follows goes through the decoder.
  std::string utf8 = "<Meta charset=utf-8>";
  for (std::size_t i = 0; i < n; ++i)
    utf8 += "\xFF\xFE\xE2\x82\xC3";
  // The fixed seed makes the huge page identical on every run, unlike the random pages in the
  // first test.
  std::mt19937 rng(7);
  const std::string huge = randomMarkup(rng, 400000); // some 2.5 MB

  // A fresh state is used for every page and record. Setting FrameFetched makes DocumentReceived
  // process the page itself, rather than asking for a frame fetch and leaving the pane Unchanged
  // as it does for a frameset.
  for (const std::string *page : std::initializer_list<const std::string *>{
           &nested, &manyNames, &manyColours, &unclosed, &entities, &utf8, &huge}) {
    for (const clsWebPageOptions &record : allRecords()) {
      clsPageState state;
      state.FrameFetched = true;
      const PageOutcome out = DocumentReceived(state, record, "casa", *page);
      // Any pane kind other than Unchanged passes, including a plain-text error, because this test
      // checks only that processing returns.
      EXPECT_NE(out.Definition.Kind, PaneKind::Unchanged);
    }
  }
}

// The page has a '!' between the run of 'a' and the 'c', so the nested pattern cannot match and
// fails only after extensive backtracking. The test requires that outcome to be reported as
// non-empty plain text and the lookup not marked finished.
TEST(HostilePage, CatastrophicPatternIsReportedAsAnError) {
  clsWebPageOptions record;
  record.RegExpFind = "((a+)+)c";
  record.RegExpFindAlt = "(x+x+)+y";
  clsPageState state;
  const std::string page = std::string(30000, 'a') + "!c";
  const PageOutcome out = DocumentReceived(state, record, "a", page);
  EXPECT_EQ(out.Definition.Kind, PaneKind::PlainText);
  EXPECT_FALSE(out.Definition.Text.empty());
  EXPECT_FALSE(out.Finished);
}

} // namespace
