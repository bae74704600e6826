/*
 * Builds the tables that relate languages through the catalogue. Two KeyIndex tables record which
 * keys pair with which. The three-digit dictionary codes pack a source position, a destination
 * position and a dictionary index into one number. DecodeDictionaryCode and DictionaryCodeLine
 * turn a code back into keys and a record through the same LanguageList and catalogue, so they
 * must be given the ones the codes were built from.
 */
#include "catalogue/LanguageIndexes.h"

#include <algorithm>

#include "catalogue/DictionaryCatalogue.h"
#include "catalogue/LanguageList.h"

namespace {

// The scheme has one decimal digit for each part of a code.
constexpr int kMaxPerDigit = 10;

} // namespace

const std::vector<std::string> *KeyIndex::find(std::string_view key) const {
  // This is a linear search. Entries keep the order in which their keys were first added.
  for (const auto &[k, others] : m_entries)
    if (k == key)
      return &others;
  return nullptr;
}

bool KeyIndex::contains(std::string_view key, std::string_view other) const {
  const std::vector<std::string> *others = find(key);
  return others && std::find(others->begin(), others->end(), other) != others->end();
}

void KeyIndex::add(std::string_view key, std::string_view other) {
  for (auto &[k, others] : m_entries) {
    if (k == key) {
      // A repeated pair is ignored, so each list keeps the order in which the catalogue first
      // shows its keys.
      if (std::find(others.begin(), others.end(), other) == others.end())
        others.emplace_back(other);
      return;
    }
  }
  m_entries.push_back({std::string(key), {std::string(other)}});
}

// Both indexes read the key of each pair's first record, as the pair key and
// the record key agree for every record the catalogue accepts.
KeyIndex BuildDestinationsBySource(const DictionaryCatalogue &catalogue) {
  KeyIndex index;
  for (const DictionaryPair &pair : catalogue.pairs()) {
    // Empty pairs are skipped, and so are keys too short to split into two two-letter keys.
    if (pair.Records.empty() || pair.Records.front().Key.size() < 4)
      continue;
    const std::string &key = pair.Records.front().Key;
    // "ESEN4" files "EN" under "ES".
    index.add(key.substr(0, 2), key.substr(2, 2));
  }
  return index;
}

KeyIndex BuildSourcesByDestination(const DictionaryCatalogue &catalogue) {
  KeyIndex index;
  for (const DictionaryPair &pair : catalogue.pairs()) {
    if (pair.Records.empty() || pair.Records.front().Key.size() < 4)
      continue;
    const std::string &key = pair.Records.front().Key;
    // The same split, reversed: "ESEN4" files "ES" under "EN".
    index.add(key.substr(2, 2), key.substr(0, 2));
  }
  return index;
}

std::vector<std::int32_t> BuildDictionaryCodes(const LanguageList &languages,
                                               const DictionaryCatalogue &catalogue) {
  std::vector<std::int32_t> codes;
  // Only the first ten languages can get a code, because position 10 would need two digits.
  const int count = std::min<int>(static_cast<int>(languages.size()), kMaxPerDigit);
  for (int s = 0; s < count; ++s) {
    for (int d = 0; d < count; ++d) {
      // s == d is tried too, so a pair such as "ENEN" gets codes like 111.
      const std::vector<clsWebPageOptions> *records =
          catalogue.find(languages.at(s)->Key + languages.at(d)->Key);
      if (!records)
        continue;
      const int dictionaries = std::min<int>(static_cast<int>(records->size()), kMaxPerDigit);
      // For example, the third dictionary of the pair with source position 2 and destination
      // position 3 gets 232.
      for (int k = 0; k < dictionaries; ++k)
        codes.push_back(100 * s + 10 * d + k);
    }
  }
  // The marker is always appended, so a catalogue with no pairs gives just {999}.
  codes.push_back(kDictionaryCodeEnd);
  return codes;
}

std::string FormatDictionaryCode(std::int32_t code) {
  if (code < 0 || code > 999)
    return {};
  std::string text = std::to_string(code);
  // The number is padded to three digits: 7 gives "007" and 42 gives "042".
  return std::string(3 - text.size(), '0') + text;
}

DecodedDictionaryCode DecodeDictionaryCode(const LanguageList &languages, std::int32_t code) {
  const std::string digits = FormatDictionaryCode(code);
  // A number outside 0..999 gives keys "0", which DictionaryCodeLine turns into an empty line when
  // no language has that key.
  if (digits.empty())
    return {"0", "0", 0};
  // Each digit character minus '0' is a position. A position past the end of the list gives "0"
  // through LanguageKeyAt.
  return {LanguageKeyAt(languages, digits[0] - '0'), LanguageKeyAt(languages, digits[1] - '0'),
          digits[2] - '0'};
}

std::string DictionaryCodeLine(const LanguageList &languages, const DictionaryCatalogue &catalogue,
                               std::int32_t code) {
  const DecodedDictionaryCode decoded = DecodeDictionaryCode(languages, code);
  const clsCategory *source = languages.find(decoded.SourceKey);
  const clsCategory *destination = languages.find(decoded.DestinationKey);
  const clsWebPageOptions *record =
      catalogue.record(decoded.SourceKey + decoded.DestinationKey, decoded.DictionaryIndex + 1);
  // If the source, the destination or the record is missing, the code has no line.
  if (!source || !destination || !record)
    return {};
  return FormatDictionaryCode(code) + ": " + source->Name + "-" + destination->Name + " " +
         ShownTitle(*record);
}
