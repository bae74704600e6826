#include "stardict/StarDictIndex.h"

#include <algorithm>
#include <array>

namespace {

unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Reads the items of a headword list: each a NUL-terminated word followed by
// `numberWidths` big-endian numbers. `store` takes the numbers read.
template <typename Store>
bool readItems(std::string_view bytes, std::initializer_list<int> numberWidths,
               std::optional<std::uint64_t> claimed, std::vector<StarDictIndex::Item> *items,
               const std::string &path, std::string *error, Store store) {
  std::size_t numbersSize = 0;
  for (const int width : numberWidths)
    numbersSize += static_cast<std::size_t>(width);
  // Each item takes at least its NUL and its numbers: no more can be there.
  items->reserve(static_cast<std::size_t>(
      std::min<std::uint64_t>(claimed.value_or(0), bytes.size() / (numbersSize + 1))));
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos || nul - at > StarDictIndex::kWordLimit) {
      *error = path + ": a headword at byte " + std::to_string(at) +
               (nul == std::string_view::npos ? " is not ended: the file is cut short"
                                              : " is longer than any headword can be");
      return false;
    }
    if (bytes.size() - (nul + 1) < numbersSize) {
      *error = path + ": the last item is cut short at byte " + std::to_string(bytes.size());
      return false;
    }
    StarDictIndex::Item item;
    item.wordStart = static_cast<std::uint32_t>(at);
    item.wordLength = static_cast<std::uint32_t>(nul - at);
    std::size_t numberAt = nul + 1;
    std::array<std::uint64_t, 2> numbers{};
    std::size_t count = 0;
    for (const int width : numberWidths) {
      numbers[count++] = bigEndian(bytes, numberAt, width);
      numberAt += static_cast<std::size_t>(width);
    }
    if (!store(item, numbers))
      return false;
    items->push_back(item);
    at = numberAt;
  }
  if (claimed && items->size() != *claimed) {
    *error = path + ": holds " + std::to_string(items->size()) + " headwords where the .ifo says " +
             std::to_string(*claimed);
    return false;
  }
  return true;
}

} // namespace

int StarDictIndex::compareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = folded(a[i]);
    const unsigned char y = folded(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int StarDictIndex::compare(std::string_view a, std::string_view b) {
  if (const int byFold = compareFolded(a, b); byFold != 0)
    return byFold;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::optional<StarDictIndex> StarDictIndex::parseIndex(std::string bytes, int offsetBits,
                                                       std::uint64_t wordCount,
                                                       const std::string &path,
                                                       std::string *error) {
  if (bytes.size() > kFileSizeLimit) {
    *error = path + " is far larger than any dictionary index";
    return std::nullopt;
  }
  StarDictIndex index;
  index.m_bytes = std::move(bytes);
  const int offsetWidth = offsetBits == 64 ? 8 : 4;
  if (!readItems(index.m_bytes, {offsetWidth, 4}, wordCount, &index.m_items, path, error,
                 [](Item &item, const std::array<std::uint64_t, 2> &numbers) {
                   item.dataOffset = numbers[0];
                   item.dataSize = static_cast<std::uint32_t>(numbers[1]);
                   return true;
                 }))
    return std::nullopt;
  return index;
}

std::optional<StarDictIndex> StarDictIndex::parseSynonyms(std::string bytes,
                                                          std::uint64_t indexItems,
                                                          const std::string &path,
                                                          std::string *error) {
  if (bytes.size() > kFileSizeLimit) {
    *error = path + " is far larger than any list of synonyms";
    return std::nullopt;
  }
  StarDictIndex synonyms;
  synonyms.m_bytes = std::move(bytes);
  // The .ifo's synwordcount is not needed to read the file: every item is read.
  if (!readItems(synonyms.m_bytes, {4}, std::nullopt, &synonyms.m_items, path, error,
                 [&](Item &item, const std::array<std::uint64_t, 2> &numbers) {
                   if (numbers[0] >= indexItems) {
                     *error = path + ": the synonym at byte " + std::to_string(item.wordStart) +
                              " leads to headword " + std::to_string(numbers[0]) +
                              " of an index of " + std::to_string(indexItems);
                     return false;
                   }
                   item.dataOffset = numbers[0];
                   return true;
                 }))
    return std::nullopt;
  return synonyms;
}

std::size_t StarDictIndex::lowerBound(std::string_view word) const {
  std::size_t low = 0;
  std::size_t high = m_items.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (compareFolded(this->word(middle), word) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::pair<std::size_t, std::size_t> StarDictIndex::equalRange(std::string_view word) const {
  const std::size_t first = lowerBound(word);
  std::size_t last = first;
  while (last < m_items.size() && compareFolded(this->word(last), word) == 0)
    ++last;
  return {first, last};
}

std::pair<std::size_t, std::size_t> StarDictIndex::prefixRange(std::string_view prefix) const {
  const std::size_t first = lowerBound(prefix);
  std::size_t last = first;
  while (last < m_items.size() &&
         compareFolded(this->word(last).substr(0, prefix.size()), prefix) == 0)
    ++last;
  return {first, last};
}
