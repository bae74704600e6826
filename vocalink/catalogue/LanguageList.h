#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/clsCategory.h"

class StringTable;

// The languages a dictionary can translate from and to, in display position
// order, addressable by position and by two-letter key. The list comes from
// the interface string table: from id 101 on, in steps of five, an entry's
// name, key and position, ending at the name "-".
class LanguageList {
public:
  // Reads the list from the table; records with a position that is not a
  // number, or a second record for a position or a key, are skipped.
  static LanguageList fromStringTable(const StringTable &table);
  static LanguageList fromRecords(std::vector<clsCategory> records);

  std::size_t size() const { return m_languages.size(); }
  bool empty() const { return m_languages.empty(); }
  // The language at a zero-based index of the list (which equals its
  // position for the shipped table); nullptr when there is none.
  const clsCategory *at(int index) const;
  const clsCategory *find(std::string_view key) const;
  // Zero-based index of the key, or -1.
  int indexOf(std::string_view key) const;

  std::vector<clsCategory>::const_iterator begin() const { return m_languages.begin(); }
  std::vector<clsCategory>::const_iterator end() const { return m_languages.end(); }

private:
  std::vector<clsCategory> m_languages;
};

// The key of the language at a zero-based position of the list, or "0" when
// there is no such position.
std::string LanguageKeyAt(const LanguageList &languages, int position);
