#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/clsWebPageOptions.h"

// The web dictionaries grouped by language pair ("ESEN": source key followed
// by destination key). Pairs keep the order in which they were added, and a
// pair's records the order of its dictionary list; the window addresses a
// record by its 1-based position in the pair. Built once at start-up and
// read-only afterwards, so pointers to records stay valid for the whole run.
struct DictionaryPair {
  std::string Key;
  std::vector<clsWebPageOptions> Records;
};

class DictionaryCatalogue {
public:
  // The records of a pair, or nullptr when the catalogue has no such pair.
  const std::vector<clsWebPageOptions> *find(std::string_view pairKey) const;
  // Record at a 1-based position of a pair, or nullptr.
  const clsWebPageOptions *record(std::string_view pairKey, int position) const;
  // Record by its dictionary key ("ESEN4"), or nullptr.
  const clsWebPageOptions *findKey(std::string_view dictionaryKey) const;

  const std::vector<DictionaryPair> &pairs() const { return m_pairs; }
  std::size_t pairCount() const { return m_pairs.size(); }
  std::size_t dictionaryCount() const;
  std::size_t classTagCount() const;

  // Appends the record to the pair named by the first four characters of its
  // key, adding the pair at the end when it is new.
  void append(clsWebPageOptions record);
  // Replaces the record with the same key in place; false when there is none.
  bool replace(clsWebPageOptions record);

private:
  std::vector<DictionaryPair> m_pairs;
};

// The pair key of a dictionary key: its first four characters.
std::string PairKeyOf(std::string_view dictionaryKey);
