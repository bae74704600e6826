#include "board/BoardLanguage.h"

#include <array>

#include "board/clsBoard.h"
#include "common/Cp1252.h"

namespace BoardLanguage {

namespace {

constexpr std::array<ShippedDictionary, 3> kDictionaries{{
    {BoardCode::Language::English, "English"},
    {BoardCode::Language::Spanish, "Espa\xC3\xB1ol"},
    {BoardCode::Language::Italian, "Italiano"},
}};

// Dictionary names are compared as the user sees them, whatever the case of
// the file's name: in the code page, upper-cased (Ñ and ñ are one letter).
std::string Folded(std::string_view utf8Name) {
  return cp1252::toUpper(cp1252::fromUtf8(utf8Name));
}

} // namespace

std::span<const ShippedDictionary> ShippedDictionaries() {
  return kDictionaries;
}

std::optional<BoardCode::Language> OfDictionary(std::string_view dictionary) {
  const std::size_t slash = dictionary.find_last_of('/');
  if (slash != std::string_view::npos)
    dictionary.remove_prefix(slash + 1);
  const std::string name = Folded(dictionary);
  for (const ShippedDictionary &entry : kDictionaries)
    if (name == Folded(entry.name))
      return entry.language;
  return std::nullopt;
}

std::string DictionaryOf(BoardCode::Language language) {
  for (const ShippedDictionary &entry : kDictionaries)
    if (entry.language == language)
      return std::string(entry.name);
  return {};
}

BoardCode::Language OfCubeLayout(std::int32_t cubeLayoutLanguage) {
  switch (cubeLayoutLanguage) {
  case clsBoard::kLayoutItalian: return BoardCode::Language::Italian;
  case clsBoard::kLayoutSpanish: return BoardCode::Language::Spanish;
  default: return BoardCode::Language::English;
  }
}

BoardCode::Language OfGame(std::string_view dictionary, std::int32_t cubeLayoutLanguage) {
  // A dictionary of one's own: the cubes tell the language best.
  return OfDictionary(dictionary).value_or(OfCubeLayout(cubeLayoutLanguage));
}

} // namespace BoardLanguage
