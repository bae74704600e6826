#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 8-bit code page every file, wire message and web page byte of both
// programs is carried in. Model code keeps text as std::string of these
// bytes; only the window boundary converts to Unicode.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control of the same value, so every byte round-trips.
namespace cp1252 {

// Unicode code point of a byte.
char32_t toUnicode(unsigned char byte);

// Byte for a code point; '?' when the code page has no such character.
unsigned char fromUnicode(char32_t codePoint);

// Whether the code page has a byte for the code point.
bool representable(char32_t codePoint);

// Case mapping of the code page's letters (ASCII, Latin-1 letters, Š, Œ, Ž,
// Ÿ). Bytes with no case partner come back unchanged (ß, µ, ×, ÷ among them).
unsigned char toUpper(unsigned char byte);
unsigned char toLower(unsigned char byte);
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// UTF-8 conversions for model code that meets UTF-8 without Qt (web pages,
// Debian word lists). Malformed UTF-8 sequences become '?'.
std::string toUtf8(std::string_view cp1252Text);
std::string fromUtf8(std::string_view utf8Text);

// Code points of UTF-8 text, decoded strictly: overlong forms, surrogates and
// values above U+10FFFF are malformed like truncated sequences and stray
// bytes, and each malformed sequence becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view utf8Text);

} // namespace cp1252
