#pragma once

#include <string>
#include <string_view>

// The looked-up word in the dictionaries' patterns: a pattern names the word
// as "\f", and the word goes in escaped.

// s without blanks, tabs and line ends at either end.
std::string_view Trimmed(std::string_view s);

// The pattern with every "\f" replaced by the (already escaped) word.
std::string WithWord(std::string_view pattern, std::string_view escapedWord);

// The looked-up word as it goes into a pattern: trimmed, with \ | ? . $ ^ * +
// escaped (other characters, brackets included, as they are).
std::string EscapeWordForPattern(std::string_view word);
