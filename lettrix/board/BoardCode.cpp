/*
 * Turns a board's letters into a dash-grouped code with a language key and a check letter, and
 * back. Make puts the language key first, groups the upper-cased letters in fives and appends the
 * letter from checkLetter. Parse strips spacing and dashes and upper-cases the rest. It then
 * checks the letters, the language key, the length and the check letter in that order, reporting
 * the first failure as an Error. ErrorTextId maps each Error to a text number.
 */
#include "board/BoardCode.h"

#include <array>
#include <cstddef>

#include "board/clsBoard.h"
#include "common/Cp1252.h"

namespace BoardCode {
namespace {

constexpr unsigned char kEnye = 0xD1; // Ñ
constexpr std::size_t kKeyLength = 2;
constexpr std::size_t kGroup = 5;
constexpr std::size_t kPlainLength = kKeyLength + clsBoard::kTileCount;
// A prime modulus with nonzero weights below it: changing one letter for
// another, or swapping two neighbours, changes the sum unless the letters lie
// exactly 23 apart.
constexpr int kModulus = 23;

constexpr std::array<Language, 3> kLanguages = {Language::English, Language::Spanish,
                                                Language::Italian};

// A letter's place among the board letters A..Z, Ñ; -1 for anything else.
int letterValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c == kEnye)
    return 26;
  return -1;
}

char checkLetter(std::string_view plain) {
  int sum = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Weights run 1..22 and repeat, so none is a multiple of 23. The sum stays in 0..22, which
    // makes the check letter one of A..W. For "EN", E=4 and N=13 give 1*4 + 2*13 = 30, which is 7
    // mod 23: the letter H.
    const int weight = static_cast<int>(i % (kModulus - 1)) + 1;
    sum = (sum + weight * letterValue(static_cast<unsigned char>(plain[i]))) % kModulus;
  }
  return static_cast<char>('A' + sum);
}

} // namespace

std::string LanguageKey(Language language) {
  switch (language) {
  case Language::English: return "EN";
  case Language::Spanish: return "ES";
  case Language::Italian: return "IT";
  }
  return "EN";
}

std::string Make(Language language, std::string_view letters) {
  const std::string plain = LanguageKey(language) + cp1252::toUpper(letters);
  std::string code = plain.substr(0, kKeyLength);
  // Key EN with letters ABCDEFG gives EN-ABCDE-FG- followed by the check letter, which also covers
  // the key.
  for (std::size_t i = kKeyLength; i < plain.size(); i += kGroup)
    code += '-' + plain.substr(i, kGroup);
  code += '-';
  code += checkLetter(plain);
  return code;
}

Parsed Parse(std::string_view code) {
  Parsed result;
  std::string plain;
  for (const char c : code) {
    // Spaces, tabs, line breaks, dashes and byte 0xA0 are dropped, so how a typed code is grouped
    // or spaced does not matter.
    if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n' ||
        static_cast<unsigned char>(c) == 0xA0)
      continue;
    plain += static_cast<char>(cp1252::toUpper(static_cast<unsigned char>(c)));
  }
  if (plain.empty()) {
    result.error = Error::Empty;
    return result;
  }
  for (const char c : plain) {
    if (letterValue(static_cast<unsigned char>(c)) < 0) {
      result.error = Error::BadLetter;
      return result;
    }
  }
  std::optional<Language> language;
  // The keys are distinct two-letter prefixes, so at most one of them matches.
  for (const Language l : kLanguages)
    if (plain.starts_with(LanguageKey(l)))
      language = l;
  if (!language) {
    result.error = Error::UnknownLanguage;
    return result;
  }
  // The one extra character is the check letter that follows the key and the tiles.
  if (plain.size() != kPlainLength + 1) {
    result.error = Error::WrongLength;
    return result;
  }
  const std::string_view body = std::string_view(plain).substr(0, kPlainLength);
  if (checkLetter(body) != plain.back()) {
    result.error = Error::BadCheck;
    return result;
  }
  // The board keeps only the tile letters, without the language key.
  result.board = Board{*language, std::string(body.substr(kKeyLength))};
  return result;
}

int ErrorTextId(Error error) {
  switch (error) {
  case Error::Empty: return 243;
  case Error::UnknownLanguage: return 244;
  case Error::WrongLength: return 245;
  case Error::BadLetter: return 246;
  case Error::BadCheck: return 247;
  }
  return 243;
}

} // namespace BoardCode
