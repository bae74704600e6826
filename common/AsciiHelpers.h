#pragma once

#include <string>
#include <string_view>

// Small text helpers the parsers and converters of both programs share: they
// work on ASCII only, so that a byte of the code page's upper half is never
// taken for a letter or a digit of a protocol, a file format or a setting.
namespace ascii {

// The text with its ASCII small letters made capitals; other bytes unchanged.
std::string toUpper(std::string_view text);

// The value of a hexadecimal digit (either case), or -1 for any other byte.
int hexDigit(char c);

// Appends the UTF-8 bytes of a code point (up to U+10FFFF) to out.
void appendUtf8(std::string &out, char32_t codePoint);

} // namespace ascii
