#pragma once

#include <string_view>

// Case-insensitive comparison and blank trimming of protocol text (header
// names, tokens, ini keys). ASCII only: protocol tokens never need the code
// page's letters, and folding them would make "É" equal "é" in a header name.
namespace AsciiText {

inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lowerAscii(s[i]) != lowerAscii(prefix[i]))
      return false;
  return true;
}

inline bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithNoCase(a, b);
}

// Strips blanks and tabs (and, when asked, carriage returns) at both ends.
inline std::string_view trimBlanks(std::string_view s, bool alsoCarriageReturn = false) {
  const auto blank = [alsoCarriageReturn](char c) {
    return c == ' ' || c == '\t' || (alsoCarriageReturn && c == '\r');
  };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

} // namespace AsciiText
