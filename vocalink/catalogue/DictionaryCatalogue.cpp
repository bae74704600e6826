/*
 * Keeps the records grouped by pair key in a vector of pairs that is searched linearly. record and
 * findKey both go through find. append and replace are the only mutators, and both derive the pair
 * from the record's key through PairKeyOf, so a record always sits in the pair named by its key's
 * first four characters.
 */
#include "catalogue/DictionaryCatalogue.h"

const std::vector<clsWebPageOptions> *DictionaryCatalogue::find(std::string_view pairKey) const {
  for (const DictionaryPair &pair : m_pairs)
    if (pair.Key == pairKey)
      return &pair.Records;
  return nullptr;
}

const clsWebPageOptions *DictionaryCatalogue::record(std::string_view pairKey, int position) const {
  const std::vector<clsWebPageOptions> *records = find(pairKey);
  // Position is 1-based. In a pair of three records, position 3 gives index 2, while positions 0
  // and 4 give nullptr.
  if (!records || position < 1 || static_cast<std::size_t>(position) > records->size())
    return nullptr;
  return &(*records)[static_cast<std::size_t>(position) - 1];
}

const clsWebPageOptions *DictionaryCatalogue::findKey(std::string_view dictionaryKey) const {
  // Only the pair named by the key's prefix is searched, and the first record with that key is
  // returned.
  const std::vector<clsWebPageOptions> *records = find(PairKeyOf(dictionaryKey));
  if (!records)
    return nullptr;
  for (const clsWebPageOptions &record : *records)
    if (record.Key == dictionaryKey)
      return &record;
  return nullptr;
}

std::size_t DictionaryCatalogue::dictionaryCount() const {
  std::size_t count = 0;
  for (const DictionaryPair &pair : m_pairs)
    count += pair.Records.size();
  return count;
}

std::size_t DictionaryCatalogue::classTagCount() const {
  std::size_t count = 0;
  for (const DictionaryPair &pair : m_pairs)
    for (const clsWebPageOptions &record : pair.Records)
      count += record.ClassTag.size();
  return count;
}

void DictionaryCatalogue::append(clsWebPageOptions record) {
  const std::string pairKey = PairKeyOf(record.Key);
  for (DictionaryPair &pair : m_pairs) {
    if (pair.Key == pairKey) {
      // No duplicate check is made. Appending the same key twice keeps both records, and findKey
      // and replace then reach only the first.
      pair.Records.push_back(std::move(record));
      return;
    }
  }
  // A new pair goes to the end, so pairs keep the order of their first record.
  m_pairs.push_back({pairKey, {}});
  m_pairs.back().Records.push_back(std::move(record));
}

bool DictionaryCatalogue::replace(clsWebPageOptions record) {
  const std::string pairKey = PairKeyOf(record.Key);
  for (DictionaryPair &pair : m_pairs) {
    if (pair.Key != pairKey)
      continue;
    for (clsWebPageOptions &existing : pair.Records) {
      // Only the first record with the key is replaced. The result is false when the pair or the
      // key is missing.
      if (existing.Key == record.Key) {
        existing = std::move(record);
        return true;
      }
    }
  }
  return false;
}

std::string PairKeyOf(std::string_view dictionaryKey) {
  // substr clamps to the length, so a key shorter than four characters becomes its own pair key
  // ("ES" gives "ES").
  return std::string(dictionaryKey.substr(0, 4));
}
