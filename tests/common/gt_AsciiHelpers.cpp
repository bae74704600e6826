/*
 * Checks the ASCII-only helpers against tables of cases and, for hexDigit, against every byte
 * value, so bytes outside ASCII are shown to pass through unchanged or be refused.
 */
#include "common/AsciiHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a to z change: their neighbours backtick and brace, and bytes above 0x7F, come out as they
// went in.
TEST(AsciiHelpers, ToUpperChangesOnlyAsciiSmallLetters) {
  const struct {
    const char *name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"small letters", "utf-8", "UTF-8"},
      {"capitals and digits stay", "ISO8859-1 Ab", "ISO8859-1 AB"},
      {"code page letters stay", "\xE9t\xE9", "\xE9T\xE9"}, // é is not ASCII
      {"around the range", "`az{", "`AZ{"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ascii::toUpper(c.text), c.expected) << c.name;
}

TEST(AsciiHelpers, HexDigitOfEveryByte) {
  // All 256 values are tried, including those that are negative as char; anything but 0-9, a-f or
  // A-F must give -1, and 'c' for example gives 'c' - 'a' + 10 = 12.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    int expected = -1;
    if (b >= '0' && b <= '9')
      expected = b - '0';
    else if (b >= 'a' && b <= 'f')
      expected = b - 'a' + 10;
    else if (b >= 'A' && b <= 'F')
      expected = b - 'A' + 10;
    EXPECT_EQ(ascii::hexDigit(c), expected) << "byte " << b;
  }
}

TEST(AsciiHelpers, AppendUtf8AtTheEncodingBoundaries) {
  // Each code point's bytes as RFC 3629 gives them.
  const struct {
    const char *name;
    char32_t codePoint;
    std::string expected;
  } cases[] = {
      {"NUL", 0x0, std::string(1, '\0')},
      {"last of one byte", 0x7F, "\x7F"},
      {"first of two bytes", 0x80, "\xC2\x80"},
      {"e acute", 0xE9, "\xC3\xA9"},
      {"last of two bytes", 0x7FF, "\xDF\xBF"},
      {"first of three bytes", 0x800, "\xE0\xA0\x80"},
      {"euro sign", 0x20AC, "\xE2\x82\xAC"},
      {"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
      {"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
      {"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto &c : cases) {
    // The output starts as "x", so each case shows that the bytes are appended after existing text
    // rather than written over it.
    std::string out = "x";
    ascii::appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.expected) << c.name;
  }
}

} // namespace
