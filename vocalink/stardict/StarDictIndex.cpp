/*
 * Parses and searches the in-memory bytes of a .idx or .syn file. parseIndex and parseSynonyms set
 * the width of the numbers after each word, then let readItems walk the bytes once, checking every
 * item and recording where it starts. After that, word and item read straight from the bytes with
 * no further checks. Lookups use lowerBound's binary search under compareFolded, which keeps words
 * that differ only in ASCII case next to each other; equalRange and prefixRange then scan forward
 * from that point.
 */
#include "stardict/StarDictIndex.h"

#include <algorithm>

namespace {

// Only ASCII letters are folded. Bytes of UTF-8 sequences are left as they are and compared as
// unsigned values.
unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Reads `width` bytes at `at` as a big-endian number; the caller must have checked that they lie
// inside `bytes`.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

} // namespace

// Compares byte by byte with ASCII letters folded. When one word is a prefix of the other, the
// shorter sorts first, so "cat" comes before "Cats".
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
  // Words that are equal once folded are ordered by their raw bytes, so "House" sorts before
  // "house" (0x48 < 0x68).
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Each item is a NUL-terminated word followed by its numbers; a .syn item's
// number must lead to one of `targetLimit` index items (0: any number).
bool StarDictIndex::readItems(std::optional<std::uint64_t> claimed, std::uint64_t targetLimit,
                              const std::string &path, std::string *error) {
  const std::string_view bytes = m_bytes;
  // Each item takes at least its NUL and its numbers: no more can be there.
  m_starts.reserve(static_cast<std::size_t>(
      std::min<std::uint64_t>(claimed.value_or(0), bytes.size() / (m_numbersSize + 1))));
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t nul = bytes.find('\0', at);
    // A missing NUL means the file ends mid-word. A word longer than kWordLimit is rejected before
    // its numbers are read.
    if (nul == std::string_view::npos || nul - at > kWordLimit) {
      *error = path + ": a headword at byte " + std::to_string(at) +
               (nul == std::string_view::npos ? " is not ended: the file is cut short"
                                              : " is longer than any headword can be");
      return false;
    }
    // The numbers after the NUL must fit in what remains, so item() can later read them without
    // bounds checks.
    if (bytes.size() - (nul + 1) < m_numbersSize) {
      *error = path + ": the last item is cut short at byte " + std::to_string(bytes.size());
      return false;
    }
    // For a .syn file the first four bytes of the numbers name an .idx item. This check keeps
    // every such number inside the index, so later uses of it stay in range.
    if (targetLimit != 0 && bigEndian(bytes, nul + 1, 4) >= targetLimit) {
      *error = path + ": the synonym at byte " + std::to_string(at) + " leads to headword " +
               std::to_string(bigEndian(bytes, nul + 1, 4)) + " of an index of " +
               std::to_string(targetLimit);
      return false;
    }
    // The start fits in 32 bits because both parse functions reject files over kFileSizeLimit (512
    // MiB).
    m_starts.push_back(static_cast<std::uint32_t>(at));
    at = nul + 1 + m_numbersSize;
  }
  // Only when a count is claimed, as the .idx's wordcount is, must the number of items found match
  // it exactly.
  if (claimed && m_starts.size() != *claimed) {
    *error = path + ": holds " + std::to_string(m_starts.size()) +
             " headwords where the .ifo says " + std::to_string(*claimed);
    return false;
  }
  return true;
}

StarDictIndex::Item StarDictIndex::item(std::size_t position) const {
  const std::string_view headword = word(position);
  // The numbers start one byte past the word's NUL, which is found from the word's place in
  // m_bytes.
  const std::size_t numbers =
      static_cast<std::size_t>(headword.data() - m_bytes.data()) + headword.size() + 1;
  Item item;
  // A .syn item holds only the 4-byte index number, returned in dataOffset with dataSize 0. An
  // .idx item holds a 4- or 8-byte offset followed by a 4-byte size.
  if (m_numbersSize == 4) {
    item.dataOffset = bigEndian(m_bytes, numbers, 4);
    return item;
  }
  const int offsetWidth = static_cast<int>(m_offsetWidth);
  item.dataOffset = bigEndian(m_bytes, numbers, offsetWidth);
  item.dataSize = static_cast<std::uint32_t>(bigEndian(m_bytes, numbers + m_offsetWidth, 4));
  return item;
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
  // Any offsetBits other than 64 gives 32-bit offsets, so each item carries 8 or 12 bytes of
  // numbers.
  index.m_offsetWidth = offsetBits == 64 ? 8 : 4;
  index.m_numbersSize = index.m_offsetWidth + 4;
  if (!index.readItems(wordCount, 0, path, error))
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
  synonyms.m_numbersSize = 4;
  // The .ifo's synwordcount is not needed to read the file: every item is read. An index
  // without items leads nowhere, so no synonym can be right.
  if (!synonyms.readItems(std::nullopt, std::max<std::uint64_t>(indexItems, 1), path, error))
    return std::nullopt;
  // A targetLimit of 0 would mean no limit, hence the floor of 1 above. With an empty index, this
  // check rejects every synonym.
  if (indexItems == 0 && synonyms.size() > 0) {
    *error = path + ": synonyms of an empty index";
    return std::nullopt;
  }
  return synonyms;
}

std::size_t StarDictIndex::lowerBound(std::string_view word) const {
  std::size_t low = 0;
  std::size_t high = m_starts.size();
  while (low < high) {
    // Finds the first item not less than `word` once folded. Because the file's order folds case
    // first, all items equal to it once folded follow together.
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
  // Scans forward while items stay equal once folded, so the cost grows with the number of
  // matches.
  while (last < m_starts.size() && compareFolded(this->word(last), word) == 0)
    ++last;
  return {first, last};
}

std::pair<std::size_t, std::size_t> StarDictIndex::prefixRange(std::string_view prefix) const {
  const std::size_t first = lowerBound(prefix);
  std::size_t last = first;
  // Only the first prefix.size() bytes of each word are compared. For "ca", the words "cab", "Cat"
  // and "cat" are taken and "cb" ends the range.
  while (last < m_starts.size() &&
         compareFolded(this->word(last).substr(0, prefix.size()), prefix) == 0)
    ++last;
  return {first, last};
}
