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

  std::size_t size() const { return m_starts.size(); }
  // The numbers of an item, read from the bytes checked when they were parsed.
  Item item(std::size_t position) const;
  std::string_view word(std::size_t position) const {
    const std::size_t start = m_starts[position];
    return std::string_view(
        m_bytes.data() + start,
        (position + 1 < m_starts.size() ? m_starts[position + 1] : m_bytes.size()) - start -
            m_numbersSize - 1);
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

  // Where each item starts in the file's bytes: 4 bytes an item, the rest is
  // read from the bytes themselves when an item is used.
  bool readItems(std::optional<std::uint64_t> claimed, std::uint64_t targetLimit,
                 const std::string &path, std::string *error);

  std::string m_bytes;
  std::vector<std::uint32_t> m_starts;
  std::size_t m_offsetWidth = 4;
  std::size_t m_numbersSize = 8; // the numbers after each word's NUL
};
