#include <gtest/gtest.h>

#include <string>

#include "catalogue/clsWebPageOptions.h"
#include "processing/HtmlEntities.h"
#include "processing/PageConversion.h"
#include "processing/RtfConversion.h"

namespace {

// The name is traced on failure. Text and RTF are compared exactly, so every space and every CR LF
// counts.
struct Case {
  const char *name;
  std::string html;
  std::string text; // expected PageText
  std::string rtf;  // expected PageRtf
};

// Walks the half-open range of cases under one record. EXPECT keeps going after a mismatch, so
// every failing case in a table is reported in one run.
void expectConversions(const Case *begin, const Case *end, const clsWebPageOptions &record) {
  for (const Case *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const ConvertedPage page = ConvertPage(c->html, record);
    EXPECT_EQ(page.PageText, c->text);
    EXPECT_EQ(page.PageRtf, c->rtf);
  }
}

// Only the line break itself becomes a space, so "one \r\n two" keeps both neighbouring spaces and
// gives three. A </p> yields two line breaks, while </li>, </tr></table>, <div> and <option> yield
// one each.
TEST(ConvertPage, CleanUpSteps) {
  const Case cases[] = {
      {"page without body is converted whole", "<p>Hi</p>there", "Hi\r\n\r\nthere",
       "Hi\\par \\par there"},
      {"head before body is dropped", "<html><title>T</title><BODY>Hi</BODY>", "Hi", "\\b Hi\\b0 "},
      {"one line break is one space", "one\r\ntwo", "one two", "one two"},
      {"several line breaks are one space", "one\r\n\r\n\ntwo", "one two", "one two"},
      {"spaces next to line breaks stay", "one \r\n two", "one   two", "one   two"},
      {"white space before a tag shrinks", "a   \t <i>b</i>", "a b", "a \\i b\\i0 "},
      {"tabs become spaces", "a\tb", "a b", "a b"},
      {"preformatted block keeps its lines", "<pre>a\nb\r\nc</pre>d", "a\r\nb\r\nc\r\nd",
       "a\\par b\\par c\\par d"},
      {"empty element with closing slash", "a<br />b", "a\r\nb", "a\\par b"},
      {"comment with tags vanishes", "a<!-- <b>x</b>\n -->b", "ab", "ab"},
      {"script vanishes", "a<script type='t'>if (x<y) s='<i>';</script>b", "ab", "ab"},
      {"slash before ampersand dropped", "a/&amp;b", "a&b", "a&b"},
      {"paragraph rules", "a</p>b</li>c</tr></table>d<div>e<option value=1>f",
       "a\r\n\r\nb\r\nc\r\nd\r\ne\r\nf", "a\\par \\par b\\par c\\par d\\par e\\par f"},
      {"character formatting",
       "<I>i</I><em>e</em><strong class=x>s</strong><sup>1</sup>"
       "<sub>2</sub><u>u</u>",
       "ies12u",
       "\\i i\\i0 \\i e\\i0 \\b s\\b0 \\super 1\\nosupersub \\sub 2\\nosupersub \\ul u\\ulnone "},
      {"remaining tags go", "<span title=\"t\">a</span><img src=x>b", "ab", "ab"},
      {"backslashes and braces", "a\\b {c}", "a\\b {c}", "a\\\\b \\{c\\}"},
  };
  // A default record has no class tags, so only the built-in conversion steps apply to these
  // cases.
  expectConversions(std::begin(cases), std::end(cases), clsWebPageOptions{});
}

// Text and RTF differ only where a decoded character is a brace or backslash; for example, &#92;
// is a single backslash in the text and a doubled one in the RTF. A space can end a name and is
// consumed, as "&lt b" gives "<b". In the running-text case, everything from the ampersand through
// "Co. " is removed.
TEST(ConvertPage, Entities) {
  const Case cases[] = {
      {"amp", "a&amp;b", "a&b", "a&b"},
      {"decimal 233", "caf&#233;", "caf\xE9", "caf\xE9"},
      {"decimal 8364 escape in both", "&#8364;5", "\\u8364?5", "\\u8364?5"},
      {"named letters", "&Ntilde;&ntilde;&szlig;&yuml;", "\xD1\xF1\xDF\xFF", "\xD1\xF1\xDF\xFF"},
      {"nbsp is a plain space, raquo a straight quote", "a&nbsp;b&raquo;", "a b\"", "a b\""},
      {"unknown name deleted", "a&laquo;b&middot;c", "abc", "abc"},
      {"ampersand in running text", "Smith &Wesson Co. sells", "Smith sells", "Smith sells"},
      {"terminated by a space", "a &lt b", "a <b", "a <b"},
      {"brace reference stays a brace", "&#123;x&#125;&#92;", "{x}\\", "\\{x\\}\\\\"},
      {"hexadecimal reference", "&#x41;&#xe9;", "A\xE9", "A\xE9"},
      {"no digits gives nothing", "a&#;b", "ab", "ab"},
  };
  expectConversions(std::begin(cases), std::end(cases), clsWebPageOptions{});
}

TEST(ConvertPage, Utf8PageKeepsUnicodeEscapes) {
  // E2 80 93 is the en dash, C3 A9 is e acute.
  const std::string html = "<Meta charset=utf-8>a\xE2\x80\x93"
                           "b\xC3\xA9\\c";
  const ConvertedPage page = ConvertPage(html, clsWebPageOptions{});
  EXPECT_EQ(page.PageText, "a\\u8211?b\xE9\\c");
  EXPECT_EQ(page.PageRtf, "a\\u8211?b\xE9\\\\c");
  // The escape counts as many positions as it has characters in the text.
  const std::size_t at = page.PageText.find("b");
  // at is the 0-based index of "b", so at + 1 is its 1-based position. Length 4 covers the four
  // text characters from "b" to "c", and the RTF slice carries the doubled backslash for the
  // single one in the text.
  EXPECT_EQ(RtfSlice(page.PageRtf, at + 1, 4), "b\xE9\\\\c");
  // The rendering turns the six-character escape into one byte, so it is shorter than PageText;
  // this is why expectAligned assumes pages without Unicode escapes.
  EXPECT_EQ(RtfToPlainText(page.PageRtf), "a\x96"
                                          "b\xE9\\c");
}

TEST(ConvertPage, Utf8DecodeRules) {
  const std::string utf8 =
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
  struct Case {
    const char *name;
    std::string body, text, rtf;
  } cases[] = {
      {"two bytes", "\xC3\xA9", "\xE9", "\xE9"},
      {"euro sign", "\xE2\x82\xAC", "\\u8364?", "\\u8364?"},
      {"non-Latin-1 letter", "\xC4\x9F", "\\u287?", "\\u287?"},
      {"beyond the basic plane", "\xF0\x9F\x98\x80", "\\u128512?", "\\u128512?"},
      {"page backslash before an escape", "\\\xE2\x82\xAC", "\\\\u8364?", "\\\\\\u8364?"},
      {"cut off at the end", "cut \xE2\x82", "cut \\u65533?", "cut \\u65533?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertedPage page = ConvertPage(utf8 + c.body, clsWebPageOptions{});
    EXPECT_EQ(page.PageText, c.text);
    EXPECT_EQ(page.PageRtf, c.rtf);
  }
}

// Only well-formed UTF-8 decodes; every other sequence shows as U+FFFD, so a
// hostile page cannot pass control characters, braces or the conversion's own
// marker bytes into the RTF in an overlong or out-of-range disguise.
TEST(ConvertPage, MalformedUtf8NeverReachesTheRtfAsMarkup) {
  const std::string utf8 = "<Meta charset=utf-8>";
  // This is the escape a rejected byte produces. The expected texts have one per byte of each
  // malformed sequence; for example, a two-byte overlong form gives bad + bad.
  const std::string bad = "\\u65533?";
  struct Case {
    const char *name;
    std::string body, text;
  } cases[] = {
      {"overlong backslash in a path",
       "C:\xC1\x9CWindows\xC1\x9C"
       "fonts",
       "C:" + bad + bad + "Windows" + bad + bad + "fonts"},
      {"overlong backslash before a control word", "a\xC1\x9Cpar b", "a" + bad + bad + "par b"},
      {"overlong braces", "\xC1\xBBx\xC1\xBD", bad + bad + "x" + bad + bad},
      {"overlong backslash in three bytes",
       "\xE0\x81\x9C"
       "b0",
       bad + bad + bad + "b0"},
      {"overlong marker bytes", "a\xC0\x81u65?\xC0\x82\xC0\x88z",
       "a" + bad + bad + "u65?" + bad + bad + bad + bad + "z"},
      {"surrogate", "\xED\xA0\x80", bad + bad + bad},
      {"above the last code point", "\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"five-byte form", "\xF8\x88\x80\x80\x80", bad + bad + bad + bad + bad},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertedPage page = ConvertPage(utf8 + c.body, clsWebPageOptions{});
    EXPECT_EQ(page.PageText, c.text);
    // Every escape in the text is a U+FFFD, so the RTF is the same text.
    EXPECT_EQ(page.PageRtf, c.text);
  }
}

// Builds a default record whose only setting is the given class-tag list.
clsWebPageOptions withTags(std::vector<clsClassTag> tags) {
  clsWebPageOptions r;
  r.ClassTag = std::move(tags);
  return r;
}

// The expected output shows that $1 in the replacement stands for the whole matched element, from
// its opening tag to its closing tag. The span without the class is left alone.
TEST(ApplyClassTags, ClassRuleOncePerElementName) {
  const clsClassTag rule{"x", "<([^>< ]*)[^><]*class='x'[^>]*>", "[$1]"};
  std::string r = "<span class='x'>a</span> <SPAN class='x'>b</SPAN> <span>c</span>";
  ApplyClassTags(r, {rule});
  // Both elements are wrapped once: the upper-case name is the same element name.
  EXPECT_EQ(r, "[<span class='x'>a</span>] [<SPAN class='x'>b</SPAN>] <span>c</span>");
}

// The replacement font's colour becomes table entry 2. The conversion then turns each wrapped
// element into a {\cf2 ...} group, and the tags leave no trace in PageText.
TEST(ApplyClassTags, ClassRuleWrapsToTheClosingTagWithColour) {
  const clsWebPageOptions record =
      withTags({{"def-example", "<([^>< ]*)[^><]*class='def-example'[^>]*>",
                 "<font color=\"#0000B0\">$1</font>"}});
  const ConvertedPage page = ConvertPage(
      "<span class='def-example'>one</span> and <SPAN class='def-example'>two</SPAN> end", record);
  EXPECT_EQ(page.PageText, "one and two end");
  EXPECT_EQ(page.PageRtf, "{\\cf2 one} and {\\cf2 two} end");
  EXPECT_EQ(page.ColourTable, "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue176;}");
}

// Rules with an empty name are plain pattern replacements. In the second example, the replacement
// contains no <li>, and both matches are replaced: "<li>a<li>b" becomes "<br>\x95a<br>\x95b". The
// <sup> rule gives " 2" after the existing space, hence two spaces.
TEST(ApplyClassTags, PlainRulesRepeatWhileTheyProduceMatches) {
  std::string r = "x ><b><b><b>y <sup>2</sup>";
  ApplyClassTags(r, {{"", " ><b>", " >"}, {"", "<sup>(\\d+)</sup>", " $1"}});
  EXPECT_EQ(r, "x ><b><b>y  2"); // the first search found one match: one pass
  std::string s = "<li>a<li>b";
  ApplyClassTags(s, {{"", "<li>", "<br>\x95"}});
  EXPECT_EQ(s, "<br>\x95"
               "a<br>\x95"
               "b");
}

// Colours compare without regard to case in both the tag and the hex digits, so #FF0000 and
// #ff0000 share entry 2. A font tag with other attributes before color still counts. Entries
// follow the order of first appearance, and a page with no colours still gets the table's first
// entry.
TEST(BuildColourTable, OneEntryPerColour) {
  const ConvertedPage page =
      ConvertPage("<font color=\"#FF0000\">red</font> <FONT COLOR=\"#ff0000\">"
                  "again</FONT> <font size=2 color=\"#00FF00\">green</font>",
                  clsWebPageOptions{});
  EXPECT_EQ(page.PageText, "red again green");
  EXPECT_EQ(page.PageRtf, "{\\cf2 red} {\\cf2 again} {\\cf3 green}");
  EXPECT_EQ(page.ColourTable, "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                              "\\red0\\green255\\blue0;}");

  const ConvertedPage plain = ConvertPage("no colours", clsWebPageOptions{});
  EXPECT_EQ(plain.ColourTable, "{\\colortbl ;\\red0\\green0\\blue0;}");
}

// Each distinct colour gets the next table entry in order of appearance: #000010 is entry 2 and
// #000020 is entry 3. Each font opens its own RTF group inside the current one.
TEST(BuildColourTable, NestedColoursCloseAtTheClosingTag) {
  const ConvertedPage page = ConvertPage(
      "a<font color=\"#000010\">b<font color=\"#000020\">c</font>d</font>e", clsWebPageOptions{});
  EXPECT_EQ(page.PageText, "abcde");
  EXPECT_EQ(page.PageRtf, "a{\\cf2 b{\\cf3 c}}de");
  EXPECT_EQ(page.ColourTable, "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue16;"
                              "\\red0\\green0\\blue32;}");
}

// An entity is decoded where it stands, so the one inside the font stays inside the colour group
// and the one after the closing tag stays outside.
TEST(ConvertPage, EntityInsideAColourGroupKeepsItsColour) {
  const ConvertedPage page =
      ConvertPage("<font color=\"#FF0000\">&amp;x</font>&eacute;", clsWebPageOptions{});
  EXPECT_EQ(page.PageText, "&x\xE9");
  EXPECT_EQ(page.PageRtf, "{\\cf2 &x}\xE9");
}

// Names compare exactly, so &AMP; is deleted as unknown. A decimal reference beyond the Unicode
// range is dropped, and text without an ampersand passes through unchanged.
TEST(DecodeEntities, LinksAndText) {
  EXPECT_EQ(DecodeEntities("a&amp;b&quot;c&lt;d&gt;"), "a&b\"c<d>");
  EXPECT_EQ(DecodeEntities("&copy;&reg;&iexcl;&iquest;"), "\xA9\xAE\xA1\xBF");
  EXPECT_EQ(DecodeEntities("&AMP;x"), "x"); // names compare exactly
  EXPECT_EQ(DecodeEntities("&#99999999;x"), "x");
  EXPECT_EQ(DecodeEntities("no entity = here"), "no entity = here");
}

} // namespace
