#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/BoardCode.h"

// Which language a board is played in. A board code names the language so
// that everybody playing it looks words up in the same shipped dictionary;
// with a dictionary of one's own the cube layout tells the language instead.
// Names are UTF-8, as the options hold them ("Español").
namespace BoardLanguage {

// A shipped dictionary: its base name (no folder, no ".lex") and language.
struct ShippedDictionary {
  BoardCode::Language language;
  std::string_view name;
};

// Every shipped dictionary, one per language a code can name.
std::span<const ShippedDictionary> ShippedDictionaries();

// The language of a shipped dictionary, by its file name (a folder before it
// is ignored, case is not); nothing for a dictionary of one's own.
std::optional<BoardCode::Language> OfDictionary(std::string_view dictionary);

// The base name of the language's shipped dictionary.
std::string DictionaryOf(BoardCode::Language language);

// The language the cube layout (clsBoard::kLayout...) is made for; the
// custom layout counts as English.
BoardCode::Language OfCubeLayout(std::int32_t cubeLayoutLanguage);

// The language of a game on this dictionary and cube layout: the
// dictionary's when it is a shipped one, else the cubes'.
BoardCode::Language OfGame(std::string_view dictionary, std::int32_t cubeLayoutLanguage);

} // namespace BoardLanguage
