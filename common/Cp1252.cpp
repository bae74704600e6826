#include "common/Cp1252.h"

#include <array>

#include "common/AsciiHelpers.h"

namespace cp1252 {
namespace {

// 0x80..0x9F, the only range that differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

int byteFor(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp)
      return static_cast<int>(0x80 + i);
  return -1;
}

using ascii::appendUtf8;

} // namespace

char32_t toUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0)
    return kHighControls[byte - 0x80];
  return byte;
}

unsigned char fromUnicode(char32_t codePoint) {
  const int b = byteFor(codePoint);
  return b < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(b);
}

bool representable(char32_t codePoint) {
  return byteFor(codePoint) >= 0;
}

unsigned char toUpper(unsigned char b) {
  if (b >= 'a' && b <= 'z')
    return static_cast<unsigned char>(b - 0x20);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
    return static_cast<unsigned char>(b - 0x20);
  switch (b) {
  case 0x9A: return 0x8A; // š
  case 0x9C: return 0x8C; // œ
  case 0x9E: return 0x8E; // ž
  case 0xFF: return 0x9F; // ÿ
  default: return b;
  }
}

unsigned char toLower(unsigned char b) {
  if (b >= 'A' && b <= 'Z')
    return static_cast<unsigned char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
    return static_cast<unsigned char>(b + 0x20);
  switch (b) {
  case 0x8A: return 0x9A;
  case 0x8C: return 0x9C;
  case 0x8E: return 0x9E;
  case 0x9F: return 0xFF;
  default: return b;
  }
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = static_cast<char>(toUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = static_cast<char>(toLower(static_cast<unsigned char>(c)));
  return out;
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::u32string decodeUtf8(std::string_view in) {
  // The well-formed sequences of the Unicode Standard (table 3-7): the lead
  // byte fixes the number of continuation bytes and the range of the first
  // one, which rules out overlong forms, surrogates and values above
  // U+10FFFF. An ill-formed sequence becomes one U+FFFD for its longest valid
  // start (a maximal subpart, section 3.9), and decoding goes on after it.
  std::u32string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out += lead;
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
      if (lead == 0xE0)
        low = 0xA0;
      else if (lead == 0xED)
        high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
      if (lead == 0xF0)
        low = 0x90;
      else if (lead == 0xF4)
        high = 0x8F;
    } else {
      out += U'\uFFFD'; // a continuation byte, C0, C1 or F5..FF
      ++i;
      continue;
    }
    std::size_t taken = 1;
    for (int k = 0; k < extra && i + taken < in.size(); ++k) {
      const auto cont = static_cast<unsigned char>(in[i + taken]);
      if (cont < low || cont > high)
        break;
      cp = (cp << 6) | (cont & 0x3F);
      ++taken;
      low = 0x80;
      high = 0xBF;
    }
    out += taken == 1 + static_cast<std::size_t>(extra) ? cp : U'\uFFFD';
    i += taken;
  }
  return out;
}

std::string fromUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (const char32_t cp : decodeUtf8(in))
    out += static_cast<char>(fromUnicode(cp));
  return out;
}

} // namespace cp1252
