/*
 * Puts the looked-up word into dictionary patterns. Trimmed cuts blanks, tabs and line ends from
 * both ends. EscapeWordForPattern trims the word and backslash-escapes its listed metacharacters,
 * and WithWord substitutes that escaped word for each "\f" of a pattern.
 */
#include "processing/PatternWord.h"

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  // last can be no smaller than first, since a non-blank was found; for " ab " first is 1 and last
  // is 2, giving "ab".
  return s.substr(first, last - first + 1);
}

std::string WithWord(std::string_view pattern, std::string_view escapedWord) {
  std::string out;
  out.reserve(pattern.size() + escapedWord.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 'f') {
      out.append(escapedWord);
      ++i;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

std::string EscapeWordForPattern(std::string_view word) {
  const std::string_view w = Trimmed(word);
  std::string out;
  for (const char ch : w) {
    if (ch == '\\' || ch == '|' || ch == '?' || ch == '.' || ch == '$' || ch == '^' || ch == '*' ||
        ch == '+')
      out.push_back('\\');
    out.push_back(ch);
  }
  return std::string(Trimmed(out));
}
