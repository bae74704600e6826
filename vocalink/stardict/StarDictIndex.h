#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The headword lists of a StarDict dictionary: the .idx file (each headword
// with the place of its entry in the data file) and the optional .syn file
// (each synonym with the number of the .idx item it leads to). Both are read
// whole into memory when the dictionary is opened, checked item by item, and
// searched there by binary search in the files' own order: ASCII letters
// compared without case first, then the bytes (so "House" and "house" sit
// side by side and a lookup finds both). Nothing is reserved from the counts
// the .ifo claims, only from what the files hold, so a hostile count costs
// nothing.
class StarDictIndex {
public:
  // Far beyond the index of any real dictionary (the Littré's is 2.3 MB).
  static constexpr std::uint64_t kFileSizeLimit = std::uint64_t{512} * 1024 * 1024;
  // The format limits a headword to 255 bytes; a few writers go past that.
  static constexpr std::size_t kWordLimit = 4096;

  struct Item {
    std::uint32_t wordStart = 0; // in the file's bytes
    std::uint32_t wordLength = 0;
    std::uint64_t dataOffset = 0; // .idx: the entry's place; .syn: the .idx item
    std::uint32_t dataSize = 0;
  };

  // Reads the .idx bytes (offsetBits 32 or 64) holding `wordCount` items;
  // nullopt and `error` when they do not.
  static std::optional<StarDictIndex> parseIndex(std::string bytes, int offsetBits,
                                                 std::uint64_t wordCount, const std::string &path,
                                                 std::string *error);
  // Reads the .syn bytes; each item must lead to one of `indexItems` items.
  static std::optional<StarDictIndex> parseSynonyms(std::string bytes, std::uint64_t indexItems,
                                                    const std::string &path, std::string *error);

  std::size_t size() const { return m_items.size(); }
  const Item &item(std::size_t position) const { return m_items[position]; }
  std::string_view word(std::size_t position) const {
    const Item &i = m_items[position];
    return std::string_view(m_bytes).substr(i.wordStart, i.wordLength);
  }

  // The items whose headword equals `word` but for the case of ASCII letters,
  // in file order: [first, last).
  std::pair<std::size_t, std::size_t> equalRange(std::string_view word) const;
  // The items whose headword starts with `prefix` but for the case of ASCII
  // letters, in file order.
  std::pair<std::size_t, std::size_t> prefixRange(std::string_view prefix) const;

  // The files' order: ASCII case folded, then bytes; <0, 0 or >0.
  static int compare(std::string_view a, std::string_view b);
  static int compareFolded(std::string_view a, std::string_view b);

private:
  StarDictIndex() = default;
  std::size_t lowerBound(std::string_view word) const;

  std::string m_bytes;
  std::vector<Item> m_items;
};
