/*
 * Builds the ordered language list either from the interface string table or from ready records,
 * and answers position and key lookups by linear search. fromStringTable reads entries at fixed id
 * steps, orders them by their position field through a map, and hands them to fromRecords.
 * fromRecords sorts again and keeps only the first record for each key.
 */
#include "catalogue/LanguageList.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "settings/StringTable.h"

namespace {

constexpr int kFirstLanguageId = 101;
constexpr int kLanguageIdStep = 5;
// More entries than this would run into the next block of the table.
constexpr int kMaxLanguages = 79;

} // namespace

LanguageList LanguageList::fromStringTable(const StringTable &table) {
  // The table keeps its historical order; the records are collected by
  // position and then listed in ascending position.
  std::map<int, clsCategory> byPosition;
  for (int n = 0; n < kMaxLanguages; ++n) {
    // Entry n=0 reads ids 101 (name), 102 (key) and 103 (position); entry n=1 reads 106 to 108.
    const int id = kFirstLanguageId + n * kLanguageIdStep;
    const std::string *name = table.text(id);
    // A missing name or "-" ends the list. A missing key or position only skips that entry.
    if (!name || *name == "-")
      break;
    const std::string *key = table.text(id + 1);
    const std::string *positionText = table.text(id + 2);
    if (!key || !positionText)
      continue;
    int position = 0;
    const char *last = positionText->data() + positionText->size();
    // The whole text must be a number: "3a" fails because end != last, and a negative number is
    // refused below.
    const auto [end, ec] = std::from_chars(positionText->data(), last, position);
    if (ec != std::errc() || end != last || position < 0)
      continue;
    // emplace keeps the first entry for a position and drops any later entry with the same
    // position.
    byPosition.emplace(position, clsCategory{*name, *key, position});
  }
  std::vector<clsCategory> records;
  for (auto &[position, record] : byPosition)
    records.push_back(std::move(record));
  return fromRecords(std::move(records));
}

LanguageList LanguageList::fromRecords(std::vector<clsCategory> records) {
  LanguageList list;
  // stable_sort keeps the input order among equal positions. So when two records share a key, the
  // one with the lower position, or the earlier one at the same position, is kept.
  std::stable_sort(records.begin(), records.end(), [](const clsCategory &a, const clsCategory &b) {
    return a.Position < b.Position;
  });
  for (clsCategory &record : records)
    if (!list.find(record.Key))
      list.m_languages.push_back(std::move(record));
  return list;
}

const clsCategory *LanguageList::at(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_languages.size())
    return nullptr;
  return &m_languages[static_cast<std::size_t>(index)];
}

const clsCategory *LanguageList::find(std::string_view key) const {
  const int index = indexOf(key);
  return index < 0 ? nullptr : &m_languages[static_cast<std::size_t>(index)];
}

int LanguageList::indexOf(std::string_view key) const {
  for (std::size_t i = 0; i < m_languages.size(); ++i)
    if (m_languages[i].Key == key)
      return static_cast<int>(i);
  return -1;
}

std::string LanguageKeyAt(const LanguageList &languages, int position) {
  const clsCategory *language = languages.at(position);
  // DecodeDictionaryCode relies on this "0" for a digit that names no language.
  return language ? language->Key : std::string("0");
}
