#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The .ifo file of a StarDict dictionary: a first line naming the format,
// then "key=value" lines. Only what the reader and the catalogue use is
// kept. Versions 2.4.2 and 3.0.0 are read (3.0.0 may give the index 64-bit
// offsets); other versions, a missing first line or a value that is not a
// number where one is needed make the whole dictionary unreadable, with the
// reason in `error`.
struct StarDictInfo {
  // No real .ifo comes near this; it is read whole.
  static constexpr std::size_t kSizeLimit = 64 * 1024;

  std::string version;
  std::string bookname;
  std::uint64_t wordCount = 0;
  std::uint64_t synWordCount = 0;
  std::uint64_t indexFileSize = 0;
  int offsetBits = 32;
  // The types of every entry's fields when all entries share them ("g",
  // "tm"); empty when each field of the data names its own type.
  std::string sameTypeSequence;
  // "lang=" as written ("fr-fr", "eng-spa"); empty when absent.
  std::string lang;
  std::string website;
  std::string description;
};

// Reads the .ifo text; nullopt and `error` (naming `path`) when it is not one.
std::optional<StarDictInfo> ParseStarDictInfo(std::string_view text, const std::string &path,
                                              std::string *error);
