// The StarDict tests write their data files with the dictd tests' writers
// (dictzip and gzip), so both readers are fed by the same code.
#include "../dictd/gtsupport_DictdFiles.cpp"

#include "gtsupport_StarDictFiles.h"

#include <algorithm>

#include "stardict/StarDictIndex.h"

// Writes the most significant byte first: 0x00000102 becomes the bytes 00 00 01 02.
std::string bigEndian32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

std::string writeStarDict(const std::filesystem::path &folder, const std::string &name,
                          std::vector<StarEntry> entries, const std::vector<StarSynonym> &synonyms,
                          const StarOptions &options) {
  // Entries arrive by value, so sorting with the index's own comparison leaves the caller's vector
  // alone; a stable sort keeps headwords that compare equal in the order given.
  std::stable_sort(entries.begin(), entries.end(), [](const StarEntry &a, const StarEntry &b) {
    return StarDictIndex::compare(a.headword, b.headword) < 0;
  });
  std::string data;
  std::string index;
  for (const StarEntry &entry : entries) {
    index += entry.headword + '\0';
    // With 64-bit offsets, each offset is eight bytes: four zero high bytes and then the 32-bit
    // value, while the size stays four bytes.
    if (options.offsetBits == 64)
      index += bigEndian32(0);
    // The offset is the .dict length so far, so entries lie back to back: data of 3 and 5 bytes
    // get offsets 0 and 3.
    index += bigEndian32(static_cast<std::uint32_t>(data.size()));
    index += bigEndian32(static_cast<std::uint32_t>(entry.data.size()));
    data += entry.data;
  }
  const std::filesystem::path base = folder / name;
  writeFile(base.string() + ".idx", index);
  if (options.dictzip)
    writeFile(base.string() + ".dict.dz", dictzipBytes(data, 64));
  else
    writeFile(base.string() + ".dict", data);
  // wordcount and idxfilesize come from what was just written, so they match the files.
  std::string info = "StarDict's dict ifo file\nversion=" + options.version +
                     "\nbookname=" + options.bookname +
                     "\nwordcount=" + std::to_string(entries.size()) +
                     "\nidxfilesize=" + std::to_string(index.size()) + "\n";
  if (options.offsetBits == 64)
    info += "idxoffsetbits=64\n";
  if (!options.sameTypeSequence.empty())
    info += "sametypesequence=" + options.sameTypeSequence + "\n";
  if (!synonyms.empty()) {
    std::vector<StarSynonym> sorted = synonyms;
    std::stable_sort(sorted.begin(), sorted.end(), [](const StarSynonym &a, const StarSynonym &b) {
      return StarDictIndex::compare(a.word, b.word) < 0;
    });
    std::string syn;
    for (const StarSynonym &synonym : sorted) {
      // The synonym points at its headword's position in the sorted entries, found by the first
      // exact match, so the sort above must come first.
      const auto at = std::find_if(entries.begin(), entries.end(), [&](const StarEntry &e) {
        return e.headword == synonym.headword;
      });
      syn += synonym.word + '\0' + bigEndian32(static_cast<std::uint32_t>(at - entries.begin()));
    }
    writeFile(base.string() + ".syn", syn);
    info += "synwordcount=" + std::to_string(sorted.size()) + "\n";
  }
  // Extra lines come after the generated keys.
  info += options.extraInfo;
  writeFile(base.string() + ".ifo", info);
  return base.string();
}
