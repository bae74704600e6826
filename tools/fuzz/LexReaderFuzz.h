#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"

// One round of the .lex reader over arbitrary file bytes: load the file, look
// up fixed words and words taken from the bytes themselves, alone and in a
// CheckPath batch in both orders, and run the file checker. Shared by the
// libFuzzer target and the test that replays the saved corpus; the caller has
// written the bytes to path.
namespace LexReaderFuzz {

inline void RunOnce(const std::string &path, std::string_view bytes) {
  std::vector<std::string> targets = {"A",    "CASA", "CASAS", "$",    "ZZZZ",
                                      "QUIT", "S",    "",      "MMMM", "ABACO"};
  // The first lines of the file as targets, so lookups hit real entries.
  std::size_t start = 0;
  for (int i = 0; i < 4 && start < bytes.size(); ++i) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = bytes.size();
    targets.emplace_back(bytes.substr(start, std::min<std::size_t>(end - start, 120)));
    start = end + 1;
  }

  clsDictionary dict;
  if (dict.LoadDictionary(path) != 0)
    return;
  for (const auto &t : targets)
    (void)dict.WordExists(t);
  dict.CheckPathStart();
  for (const auto &t : targets)
    (void)dict.CheckPath(t);
  for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    (void)dict.CheckPath(*it);
  dict.CheckPathStop();
  (void)dict.StatusText();
  (void)LexBuilder::CheckLex(bytes);
}

} // namespace LexReaderFuzz
