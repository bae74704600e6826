#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// How common a word is: the size of the smallest graded word list that holds
// it (10 for the most common words, up to 95 for the rarest). A ".tiers" file
// beside a dictionary carries these sizes for its language; it is made at
// build time from graded word lists. The file is Windows-1252 with CR LF line
// ends like the ".lex" files: ";" comment lines, then a line "=N" before the
// words of tier N, one upper-case word per line.
class WordTiers final {
public:
  // Tier of words no list holds: rarer than anything listed.
  static constexpr int kUnlisted = 100;

  // Reads a tier file. Lines that are not comments, tier lines or plain words
  // are skipped, so a damaged file gives fewer tiers rather than none.
  static WordTiers Parse(std::string_view bytes);

  // A graded list: its size and its UTF-8 words, one per line.
  struct GradedList {
    int size = 0;
    std::string_view utf8Words;
  };
  // The tier file for English graded lists: every word of four or more
  // characters as the English dictionary would hold it, at the smallest size
  // that lists it. With lexBytes (a ".lex" file), only the words that
  // dictionary holds, which keeps the file small. header is one comment line
  // without the leading ";".
  static std::string BuildEnglish(const std::vector<GradedList> &lists, std::string_view header,
                                  std::optional<std::string_view> lexBytes = std::nullopt);

  // The word's tier; nothing when the file does not list it.
  std::optional<int> TierOf(std::string_view word) const;
  std::size_t size() const { return m_tiers.size(); }
  bool empty() const { return m_tiers.empty(); }

private:
  std::unordered_map<std::string, std::uint8_t> m_tiers;
};
