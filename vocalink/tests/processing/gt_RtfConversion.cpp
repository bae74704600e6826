/*
 * Tests the RTF helpers that measure control words, cut RTF by visible character positions, escape
 * text, reduce RTF to plain text, and apply the same edits to an RTF string and its plain-text
 * copy. They share one rule of visible width. A paragraph mark counts two, like the line break
 * RtfToPlainText writes for it. Formatting controls count zero, and escaped symbols count one.
 */
#include <gtest/gtest.h>

#include <string>

#include "processing/RtfConversion.h"

namespace {

TEST(RtfControlWidth, VisibleWidths) {
  struct Case {
    std::string r;
    std::size_t length, width;
  } cases[] = {
      {"\\par x", 5, 2}, {"\\b x", 3, 0},     {"\\cf12 x", 6, 0}, {"\\tab x", 5, 1},
      {"\\~ x", 3, 1},   {"\\u8364?x", 7, 7}, {"\\b0", 3, 0},     {"\\u233? x", 6, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.r);
    const RtfControl control = RtfControlWidth(c.r, 0);
    EXPECT_EQ(control.Length, c.length);
    EXPECT_EQ(control.Width, c.width);
  }
}

TEST(RtfSlice, CutsVisiblePositions) {
  struct Case {
    const char *name;
    std::string r;
    std::size_t start, length;
    std::string expected;
  } cases[] = {
      {"plain", "abcdef", 2, 3, "bcd"},
      {"bold at position one", "\\b Bold\\b0  rest", 1, 4, "\\b Bold"},
      {"paragraph counts two", "one\\par two three", 1, 8, "one\\par two"},
      {"ends after paragraph word", "one\\par two three", 6, 3, "two"},
      {"escaped backslash counts one", "a\\\\b c", 2, 2, "\\\\b"},
      {"escaped braces count one", "x \\{c\\} y", 3, 3, "\\{c\\}"},
      {"closing brace appended", "x {\\cf2 red} y", 3, 3, "{\\cf2 red}"},
      {"controls before the start belong to it", "ab\\i cd", 3, 2, "\\i cd"},
      {"group opened before the range is not closed in it", "{\\cf2 see red} y", 5, 3, "red"},
      {"group left open is closed", "x {\\cf2 red and more} y", 3, 5, "{\\cf2 red a}"},
      {"start beyond the end", "abc", 10, 2, ""},
      {"length beyond the end", "abc", 2, 10, "bc"},
      {"unicode escape counts its length", "a\\u8364?b", 2, 8, "\\u8364?b"},
      {"unfinished control at the end never escapes the closing brace", "{\\", 1, 1, "{}"},
      {"unfinished control after text", "x{\\", 1, 2, "x{}"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Positions are 1-based. Start 1 and length 8 over "one\par two three" take three letters, the
    // paragraph mark as two, then "two". Controls just before the start are kept, groups left open
    // get a closing brace, and ranges past the end are clipped.
    EXPECT_EQ(RtfSlice(c.r, c.start, c.length), c.expected);
  }
}

TEST(RtfConversion, EscapingAndPlainText) {
  EXPECT_EQ(EscapeRtf("a\\b{c}"), "a\\\\b\\{c\\}");
  EXPECT_EQ(RtfToPlainText("\\b x\\b0 \\par {\\cf2 y}\\\\\\{\\u8364?"), "x\r\ny\\{\x80");
}

TEST(ApplyMirrored, ChangesBothAtTheSamePositions) {
  // Each edit gives a half-open range of positions in the original plain text, the new plain text
  // and the new RTF. {4, 4, ...} inserts "\b " before y in the RTF only, and {5, 7, ...} removes
  // the line break and its \par.
  std::string r = "x{\\cf2 ab}\\\\y\\par z";
  std::string t = "xab\\y\r\nz";
  ApplyMirrored(r, t, {{1, 3, "Q", "Q"}, {4, 4, "", "\\b "}, {5, 7, "", ""}});
  EXPECT_EQ(t, "xQ\\yz");
  EXPECT_EQ(r, "x{\\cf2 Q}\\\\\\b yz");
  // The edits must keep this invariant: the RTF still reduces to the plain text.
  EXPECT_EQ(RtfToPlainText(r), t);
}

TEST(ApplyMirrored, CharacterFormattingGoesInFrontOfTheTags) {
  const std::string html = "<B>b</B><big>g</big><Strong>s</Strong><SUP>1</sup><em>e</EM>";
  std::string r = html, t = html;
  // Tag names match in any letter case and the plain text stays as it was; each opening and
  // closing tag gets the matching on or off control in front, such as \super before <SUP> and
  // \nosupersub before </sup>.
  ApplyMirrored(r, t, CharacterFormattingEdits(t));
  EXPECT_EQ(t, html);
  EXPECT_EQ(r, "\\b <B>b\\b0 </B>\\b <big>g\\b0 </big>\\b <Strong>s\\b0 </Strong>"
               "\\super <SUP>1\\nosupersub </sup>\\i <em>e\\i0 </EM>");
}

} // namespace
