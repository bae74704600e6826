#pragma once

// Small StarDict dictionaries written by the tests themselves: from entries
// given as headwords and raw entry data, the .ifo, the .idx (sorted in the
// format's order), the .dict or .dict.dz and, when synonyms are given, the
// .syn. Every damaged-file case starts from one of these known good files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../dictd/gtsupport_DictdFiles.h"

struct StarEntry {
  std::string headword;
  std::string data; // the entry's bytes in the .dict, as the type sequence has them
};

struct StarSynonym {
  std::string word;
  std::string headword; // the (first) entry it leads to
};

struct StarOptions {
  std::string version = "2.4.2";
  int offsetBits = 32;
  std::string sameTypeSequence = "m";
  bool dictzip = true;
  std::string bookname = "Tiny";
  std::string extraInfo; // more "key=value\n" lines for the .ifo
};

// Writes NAME.ifo, NAME.idx, NAME.dict(.dz) and NAME.syn (when synonyms are
// given) into `folder`; returns the path without extension.
std::string writeStarDict(const std::filesystem::path &folder, const std::string &name,
                          std::vector<StarEntry> entries,
                          const std::vector<StarSynonym> &synonyms = {},
                          const StarOptions &options = {});

// Big-endian 32-bit number, as the format stores sizes.
std::string bigEndian32(std::uint32_t value);
