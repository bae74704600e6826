#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The interface language of the lookup tool and the loader of its texts.
// Every text is looked up as its Spanish id plus LangOffset (0 Spanish, 1000
// English, 2000 Catalan). Texts are Windows-1252 bytes; the windows convert
// them with cp1252::toQString.

// -1 until a language has been chosen at start-up.
extern std::int32_t LangOffset;
// "es", "en" or "ca"; empty until a language has been chosen.
extern std::string InterfaceLanguageCode;

struct InterfaceLanguage {
  std::int32_t offset = 0;
  std::string code;
};

// The language a code ("es", "en", "ca", any case) or a chooser index (0, 1,
// 2) stands for; anything else is Spanish.
InterfaceLanguage ResolveInterfaceLanguage(std::string_view choice);
InterfaceLanguage ResolveInterfaceLanguage(int index);

using LangPairs = std::vector<std::pair<std::string, std::string>>;

// Text id + LangOffset of the shipped table, with every occurrence of each
// pair's first string replaced by its second, pair by pair. An id the table
// lacks gives the empty text.
std::string LoadLangString(int id, const LangPairs &pairs = {});

// Replacement of every occurrence, scanning left to right; a replacement is
// not scanned again.
std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement);
