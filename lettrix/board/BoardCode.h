#pragma once

#include <optional>
#include <string>
#include <string_view>

// A board as a short code that people read out, type or paste into a chat:
// the dictionary's language, the 25 tile letters in tile order (Q for the QU
// cube) and a check letter, written in groups such as
// "EN-LETTQ-AFRDR-YIACI-RSDNX-ORUSM-U". Typed codes may use any case and any
// blanks or dashes; the check letter catches most slips of one letter and
// swaps of neighbours. Text is in the code page (Ñ is one letter).
namespace BoardCode {

enum class Language { English, Spanish, Italian };

enum class Error {
  Empty,           // nothing but blanks and dashes
  UnknownLanguage, // the first two letters are not EN, ES or IT
  WrongLength,     // not 25 board letters and a check letter
  BadLetter,       // a character that is no board letter
  BadCheck,        // the check letter does not match: a letter was mistyped
};

struct Board {
  Language language = Language::English;
  std::string letters; // 25 board letters as SerializeBoard writes them
};

struct Parsed {
  std::optional<Board> board;
  Error error = Error::Empty; // when board is empty
};

// The two-letter key of a language ("EN", "ES", "IT").
std::string LanguageKey(Language language);

// The code of a board; letters is SerializeBoard's text (25 letters).
std::string Make(Language language, std::string_view letters);

// Reads a typed code.
Parsed Parse(std::string_view code);

// The number of the game's text that tells the user what is wrong.
int ErrorTextId(Error error);

} // namespace BoardCode
