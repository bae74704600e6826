#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DictionaryCatalogue;
class LanguageList;

// Which languages a language reaches in the catalogue: for every key, the
// keys it pairs with, both in the order the catalogue first shows them.
class KeyIndex {
public:
  // The keys listed under key, or nullptr when key has none.
  const std::vector<std::string> *find(std::string_view key) const;
  bool contains(std::string_view key, std::string_view other) const;
  // Adds other under key unless it is already there.
  void add(std::string_view key, std::string_view other);
  const std::vector<std::pair<std::string, std::vector<std::string>>> &entries() const {
    return m_entries;
  }

private:
  std::vector<std::pair<std::string, std::vector<std::string>>> m_entries;
};

// Under each source key, the destination keys it has dictionaries for.
KeyIndex BuildDestinationsBySource(const DictionaryCatalogue &catalogue);
// Under each destination key, the source keys that have dictionaries for it.
KeyIndex BuildSourcesByDestination(const DictionaryCatalogue &catalogue);

// The end marker that closes DictionaryCodes; it is not a code.
inline constexpr std::int32_t kDictionaryCodeEnd = 999;

// Every three-digit dictionary code in ascending order: 100 x source position
// + 10 x destination position + dictionary index within the pair (from 0),
// followed by the end marker. Positions from 10 on and dictionaries after the
// tenth of a pair do not fit the scheme and get no code.
std::vector<std::int32_t> BuildDictionaryCodes(const LanguageList &languages,
                                               const DictionaryCatalogue &catalogue);

// A code as exactly three digits ("010"); empty for a number outside 0..999.
std::string FormatDictionaryCode(std::int32_t code);

struct DecodedDictionaryCode {
  std::string SourceKey; // "0" when the digit names no language
  std::string DestinationKey;
  int DictionaryIndex = 0; // zero-based
};
DecodedDictionaryCode DecodeDictionaryCode(const LanguageList &languages, std::int32_t code);

// The line of a code in the dictionary picker and in "--list":
// "010: Español-English Vox". Empty when the code names no dictionary.
std::string DictionaryCodeLine(const LanguageList &languages, const DictionaryCatalogue &catalogue,
                               std::int32_t code);
