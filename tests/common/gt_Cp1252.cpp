/*
 * Tests the code page 1252 conversions: every byte to its character and back, '?' for what the
 * page cannot hold, case mapping within the page, and UTF-8 in both directions with strict
 * decoding. The 0x80..0x9F row is written out by hand, so each check compares against data kept
 * apart from the code under test.
 */
#include "common/Cp1252.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The code page's 0x80..0x9F row as published for Windows-1252, with the five
// undefined bytes mapped to the C1 control of the same value.
struct HighByte {
  unsigned char byte;
  char32_t unicode;
};
constexpr HighByte kHighRow[] = {
    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
    {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
    {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9E, 0x017E}, {0x9F, 0x0178},
};

TEST(Cp1252, EveryByteMapsAsPublishedAndRoundTrips) {
  std::set<char32_t> seen;
  // Each byte expects its own value as a character unless the table gives it another, and the
  // reverse lookup must then give that same byte back.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    char32_t expected = byte; // Latin-1 outside 0x80..0x9F
    for (const HighByte &h : kHighRow)
      if (h.byte == byte)
        expected = h.unicode;
    EXPECT_EQ(cp1252::toUnicode(byte), expected) << "byte " << b;
    EXPECT_EQ(cp1252::fromUnicode(expected), byte) << "byte " << b;
    seen.insert(expected);
  }
  // 256 distinct characters show that no two bytes share one, which is what lets fromUnicode
  // return a single byte for each.
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp1252, UnrepresentableCharactersBecomeQuestionMarks) {
  struct Case {
    const char *name;
    char32_t cp;
  };
  // U+0080 fails although byte 0x80 exists, because the table gives that byte to U+20AC; only the
  // five undefined bytes keep a C1 character of their own value.
  const Case cases[] = {
      {"C1 control whose byte is the euro sign", 0x0080},
      {"Latin Extended-A outside the page", 0x0100},
      {"Greek", 0x03B1},
      {"CJK", 0x4E2D},
      {"emoji outside the BMP", 0x1F600},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(cp1252::representable(c.cp)) << c.name;
    EXPECT_EQ(cp1252::fromUnicode(c.cp), '?') << c.name;
  }
}

TEST(Cp1252, CaseMappingCoversTheLettersOfThePage) {
  struct Case {
    unsigned char lower, upper;
  };
  // The pairs reach into the 0x80..0x9F row, where the Latin-1 gap of 0x20 between cases does not
  // hold: 0x9A pairs with 0x8A and 0xFF with 0x9F, while 0xE9 and 0xC9 differ by 0x20.
  const Case pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xF1, 0xD1}, {0xE9, 0xC9}, {0xE0, 0xC0},
                        {0xFE, 0xDE}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (const Case &c : pairs) {
    EXPECT_EQ(cp1252::toUpper(c.lower), c.upper) << int(c.lower);
    EXPECT_EQ(cp1252::toLower(c.upper), c.lower) << int(c.upper);
  }
  // No case partner in the page: sharp s, micro, multiplication and division signs.
  for (const unsigned char b :
       std::initializer_list<unsigned char>{0xDF, 0xB5, 0xD7, 0xF7, '1', '$'}) {
    EXPECT_EQ(cp1252::toUpper(b), b) << int(b);
    EXPECT_EQ(cp1252::toLower(b), b) << int(b);
  }
  // The string overload maps each byte by the same rule.
  EXPECT_EQ(cp1252::toUpper("a\xF1o"), "A\xD1O");
}

TEST(Cp1252, Utf8ConversionBothWays) {
  struct Case {
    const char *name;
    std::string utf8;
    std::string cp1252;
  };
  const Case cases[] = {
      {"ascii", "house", "house"},
      {"two-byte letters", "a\xC3\xB1o \xC3\xA9t\xC3\xA9", "a\xF1o \xE9t\xE9"},
      {"euro sign", "\xE2\x82\xAC", "\x80"},
      {"curly quotes", "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(cp1252::fromUtf8(c.utf8), c.cp1252) << c.name;
    EXPECT_EQ(cp1252::toUtf8(c.cp1252), c.utf8) << c.name;
  }
  // Characters outside the page and malformed sequences become '?', one each.
  EXPECT_EQ(cp1252::fromUtf8("\xCE\xB1x"), "?x");
  EXPECT_EQ(cp1252::fromUtf8("\xF0\x9F\x98\x80!"), "?!");
  EXPECT_EQ(cp1252::fromUtf8("a\xC3"), "a?");    // cut short
  // The bad lead becomes one '?' and the byte that broke the sequence is read again on its own, so
  // the '(' survives.
  EXPECT_EQ(cp1252::fromUtf8("\xC3(b"), "?(b");  // bad continuation
  EXPECT_EQ(cp1252::fromUtf8("\xFF\xFE"), "??"); // never valid
}

// Well-formed sequences per the Unicode Standard, table 3-7; anything else is
// replaced by one U+FFFD per maximal subpart (section 3.9), so no overlong
// form, surrogate or value above U+10FFFF can pass for another character.
TEST(Cp1252, Utf8DecodingIsStrict) {
  struct Case {
    const char *name;
    std::string utf8;
    std::u32string decoded;
  };
  const std::u32string bad = U"\uFFFD";
  // Counting goes so: C0 and C1 can never lead, so each byte of an overlong two-byte form is its
  // own replacement; ED is a lead but allows only 80..9F next, so a surrogate's three bytes give
  // three; E2 82 is a valid start cut short by x, so it gives one.
  const Case cases[] = {
      {"ascii", "a\\{}", U"a\\{}"},
      {"first two-byte", "\xC2\x80", U"\u0080"},
      {"last two-byte", "\xDF\xBF", U"\u07FF"},
      {"first three-byte", "\xE0\xA0\x80", U"\u0800"},
      {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF"},
      {"first after the surrogates", "\xEE\x80\x80", U"\uE000"},
      {"first four-byte", "\xF0\x90\x80\x80", U"\U00010000"},
      {"last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"overlong backslash in two bytes", "\xC1\x9C", bad + bad},
      {"overlong NUL", "\xC0\x80", bad + bad},
      {"overlong backslash in three bytes", "\xE0\x81\x9C", bad + bad + bad},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF", bad + bad + bad + bad},
      {"high surrogate", "\xED\xA0\x80", bad + bad + bad},
      {"low surrogate", "\xED\xBF\xBFx", bad + bad + bad + U"x"},
      {"just above the last code point", "\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", bad + bad + bad + bad + bad},
      {"lead byte F7", "\xF7\xBF\xBF\xBF", bad + bad + bad + bad},
      {"cut short before a letter is one replacement", "\xE2\x82x", bad + U"x"},
      {"four-byte cut short at the end", "\xF0\x9F\x98", bad},
      {"lone continuation bytes", "\x80\xBF", bad + bad},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cp1252::decodeUtf8(c.utf8), c.decoded) << c.name;
}

} // namespace
