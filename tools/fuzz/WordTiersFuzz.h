#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "opponent/ComputerOpponent.h"
#include "opponent/WordTiers.h"

// One round of the word-tier reader over arbitrary file bytes: read the file,
// look up fixed words and lines taken from the bytes themselves, and plan a
// computer opponent's game on those words with the tiers. Shared by the
// libFuzzer target and the test that replays the saved corpus.
namespace WordTiersFuzz {

inline void RunOnce(std::string_view bytes) {
  std::vector<std::string> words = {"HOUSE", "ABILITY", "", "A", "ZZZZ", "QUIT", "=10"};
  // The first lines of the file as words, so lookups hit real entries.
  std::size_t start = 0;
  for (int i = 0; i < 8 && start < bytes.size(); ++i) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = bytes.size();
    words.emplace_back(bytes.substr(start, std::min<std::size_t>(end - start, 120)));
    start = end + 1;
  }
  const WordTiers tiers = WordTiers::Parse(bytes);
  for (const auto &w : words) {
    if (const auto tier = tiers.TierOf(w); tier && (*tier < 1 || *tier >= WordTiers::kUnlisted))
      __builtin_trap(); // a tier outside the file's rules
  }
  const auto plan = ComputerOpponent::Plan(words, &tiers, {ComputerOpponent::Level::Expert, 60, 1});
  for (const auto &found : plan) {
    if (found.second < 0 || found.second >= 60)
      __builtin_trap();
  }
}

} // namespace WordTiersFuzz
