/*
 * Tests the Rtf reader against the bodies the page processing writes and against malformed input.
 * It also tests the writer by reading its output back. describe flattens a Document into one
 * "text|flags" string per run, with "<par>" between paragraphs, so each case compares a plain list
 * of strings.
 */
#include <gtest/gtest.h>

#include "lookup/RtfDocument.h"

using namespace Rtf;

namespace {

// The runs of a read document as "text|flags" strings, flags b i u ^ _ and #rrggbb.
std::vector<std::string> describe(const Document &doc) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < doc.Paragraphs.size(); ++p) {
    // The marker goes only between paragraphs, so a final \par that starts no further paragraph
    // shows no "<par>".
    if (p > 0)
      out.push_back("<par>");
    for (const Rtf::Run &r : doc.Paragraphs[p].Runs) {
      std::string d = r.Text + "|";
      if (r.Format.Bold)
        d += "b";
      if (r.Format.Italic)
        d += "i";
      if (r.Format.Underline)
        d += "u";
      if (r.Format.Vertical == VerticalAlignment::Superscript)
        d += "^";
      if (r.Format.Vertical == VerticalAlignment::Subscript)
        d += "_";
      // The colour is printed as six hex digits; for example, 0x0000B0 becomes "#0000b0".
      if (r.Format.Colour) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06x", *r.Format.Colour);
        d += hex;
      }
      out.push_back(d);
    }
  }
  return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(RtfReader, ReadsTheBodiesThePageProcessingWrites) {
  struct Case {
    const char *name;
    const char *rtf;
    Lines runs;
  } const cases[] = {
      {"plain", "hello", {"hello|"}},
      {"bold and back", "a \\b bold\\b0  c", {"a |", "bold|b", " c|"}},
      {"italic, underline", "\\i it\\i0 \\ul un\\ulnone x", {"it|i", "un|u", "x|"}},
      {"super and sub", "x\\super 2\\nosupersub y\\sub i\\nosupersub ", {"x|", "2|^", "y|", "i|_"}},
      {"escaped specials", "\\\\ \\{ \\}", {"\\ { }|"}},
      {"unicode escape with fallback", "caf\\u233?s \\u8364?", {"cafés €|"}},
      {"negative unicode escape", "\\u-4064?", {"\xEF\x80\xA0|"}},
      {"code page bytes", "ni\xF1o \\'e9", {"niño é|"}},
      {"colour group",
       "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue176;}"
       "a {\\cf2 blue} b",
       {"a |", "blue|#0000b0", " b|"}},
      {"paragraphs", "one\\par two\\par ", {"one|", "<par>", "two|"}},
      {"group restores format", "{\\b x}y", {"x|b", "y|"}},
      {"unbalanced closing brace of a cut fragment", "a}\\b b}c", {"a|", "bc|b"}},
      {"ignored destinations", "{\\*\\generator x;}{\\info{\\title t}}text", {"text|"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(Read(c.rtf)), c.runs);
  }
}

TEST(RtfReader, ConnectionErrorIsBoldRed) {
  const std::string body =
      " {\\colortbl ;\\red255\\green0\\blue0;}  {\\cf1 \\b  Connection error \\b0 } "
      "\\par  ";
  // The header's font table and \fs16 supply the FontName and HalfPoints that the body's runs then
  // carry.
  const Document doc = Read("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs16" + body + "}");
  ASSERT_FALSE(doc.Paragraphs.empty());
  bool found = false;
  for (const Rtf::Run &r : doc.Paragraphs[0].Runs)
    if (r.Text.find("Connection error") != std::string::npos) {
      found = true;
      EXPECT_TRUE(r.Format.Bold);
      EXPECT_EQ(r.Format.Colour, 0xFF0000u);
      EXPECT_EQ(r.Format.FontName, "Arial");
      EXPECT_EQ(r.Format.HalfPoints, 16);
    }
  EXPECT_TRUE(found);
}

TEST(RtfWriter, RoundTripsThroughTheReader) {
  Document doc;
  CharFormat bold;
  bold.Bold = true;
  CharFormat blueItalic;
  blueItalic.Italic = true;
  blueItalic.Colour = 0x3366FF;
  CharFormat sup;
  sup.Vertical = VerticalAlignment::Superscript;
  sup.Underline = true;
  // Braces, a backslash and the euro sign inside runs must survive the writer's escaping, and the
  // empty second paragraph must survive as well.
  doc.Paragraphs.push_back({{{"casa ", bold}, {"f. {house} \\ €", blueItalic}}});
  doc.Paragraphs.push_back({});
  doc.Paragraphs.push_back({{{"x", {}}, {"2", sup}, {"\t\xF0\x9F\x98\x80", {}}}});
  const std::string rtf = Write(doc, "DejaVu Sans", 16);
  Document back = Read(rtf);
  // The reader fills in the header's font and size; the rest must come back unchanged.
  for (Paragraph &p : back.Paragraphs)
    for (Rtf::Run &r : p.Runs) {
      EXPECT_EQ(r.Format.FontName, "DejaVu Sans");
      EXPECT_EQ(r.Format.HalfPoints, 16);
      r.Format.FontName.clear();
      r.Format.HalfPoints = 0;
    }
  EXPECT_EQ(back, doc);
  // Nothing but ASCII in the output.
  for (const char c : rtf)
    EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(RtfWriter, EmptyPaneGivesTheEnvelope) {
  const std::string rtf = Write(Document{}, "Lucida Sans Unicode", 16);
  ASSERT_GT(rtf.size(), 11u);
  // The output is split into everything but its last 11 characters, and its last 3. The 8
  // characters between them are dropped, and each test body is placed there instead.
  const std::string prologue = rtf.substr(0, rtf.size() - 11);
  const std::string epilogue = rtf.substr(rtf.size() - 3);
  EXPECT_EQ(epilogue, "}\r\n");
  const Document wrapped = Read(prologue + "\\b0 \\i0 \\nosupersub  " + epilogue);
  // The format resets add no text; only the second of the two blanks after \nosupersub is text.
  EXPECT_EQ(wrapped.PlainText(), " ");
  const Document text = Read(prologue + "word\\par " + epilogue);
  // A trailing \par yields no empty second paragraph.
  ASSERT_EQ(text.Paragraphs.size(), 1u);
  EXPECT_EQ(text.Paragraphs[0].Runs[0].Text, "word");
  EXPECT_EQ(text.Paragraphs[0].Runs[0].Format.FontName, "Lucida Sans Unicode");
  EXPECT_EQ(text.Paragraphs[0].Runs[0].Format.HalfPoints, 16);
}

TEST(RtfReader, HostileInputNeverBreaksIt) {
  // The inputs are deep nesting, escapes cut off at the end, numbers out of range, a colour index
  // past the table, embedded NUL bytes and a lone surrogate. Read only has to return.
  const std::string nasty[] = {
      std::string(100000, '{') + "deep" + std::string(100000, '}'),
      "\\",
      "\\u",
      "\\u99999999999999?",
      "\\'",
      "\\'zz",
      "{\\colortbl \\red999;}\\cf55 x",
      "\\fs-5 x\\fs999999999 y",
      "\\f99 x",
      std::string("\0\0\\par\0", 7),
      "\\ud800?\\u65?",
  };
  for (const std::string &n : nasty)
    (void)Read(n);
  // Even 100000 levels of groups keep their text.
  EXPECT_EQ(Read(nasty[0]).PlainText(), "deep");
}
