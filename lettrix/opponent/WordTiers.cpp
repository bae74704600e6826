/*
 * Reads and writes tier files: plain text in which a line "=N" starts tier N, the word lines below
 * it belong to that tier, and lines beginning with ';' are comments. Parse builds the word-to-tier
 * map that TierOf looks up. BuildEnglish writes such text from graded word lists, placing each
 * word under the smallest list size that holds it, and, when given dictionary bytes, keeps only
 * words the dictionary holds.
 */
#include "opponent/WordTiers.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_set>

#include "dictionary/LexBuilder.h"
#include "scoring/Scoring.h"

namespace {

// Words are as the dictionary holds them: upper-case code-page letters, no
// blanks or control characters, and no longer than a path over the board.
bool isWordLine(std::string_view line) {
  // At most 25 bytes.
  if (line.empty() || line.size() > 25)
    return false;
  return std::all_of(line.begin(), line.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes above 0x7F and punctuation pass; blanks, control bytes, DEL and ASCII lower case do
    // not.
    return byte > 0x20 && byte != 0x7F && !(byte >= 'a' && byte <= 'z');
  });
}

} // namespace

WordTiers WordTiers::Parse(std::string_view bytes) {
  WordTiers tiers;
  int tier = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a newline is still read. The carriage return is removed below, so CRLF
    // and LF files both parse.
    if (end == std::string_view::npos)
      end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Until the first valid "=" line the tier is 0, so words above it are skipped below.
    if (line.empty() || line.front() == ';')
      continue;
    if (line.front() == '=') {
      int value = 0;
      const auto digits = line.substr(1);
      const auto [rest, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // Words under a damaged tier line are not guessed at.
      tier = error == std::errc() && rest == digits.data() + digits.size() && value >= 1 &&
                     value < kUnlisted
                 ? value
                 : 0;
      continue;
    }
    if (tier == 0 || !isWordLine(line))
      continue;
    // A word listed twice keeps its smaller tier.
    auto [it, added] = tiers.m_tiers.emplace(std::string(line), static_cast<std::uint8_t>(tier));
    if (!added)
      it->second = std::min(it->second, static_cast<std::uint8_t>(tier));
  }
  return tiers;
}

std::string WordTiers::BuildEnglish(const std::vector<GradedList> &lists, std::string_view header,
                                    std::optional<std::string_view> lexBytes) {
  // The dictionary's entries: its lines that are not comments.
  std::unordered_set<std::string_view> held;
  if (lexBytes) {
    std::size_t start = 0;
    while (start < lexBytes->size()) {
      std::size_t end = lexBytes->find('\n', start);
      if (end == std::string_view::npos)
        end = lexBytes->size();
      std::string_view line = lexBytes->substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      if (!line.empty() && line.front() != ';')
        held.insert(line);
    }
  }
  std::map<std::string, int> smallest;
  for (const GradedList &list : lists) {
    // A list whose size lies outside 1 to kUnlisted-1 is skipped whole.
    if (list.size < 1 || list.size >= kUnlisted)
      continue;
    std::size_t start = 0;
    const std::string_view text = list.utf8Words;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos)
        end = text.size();
      const std::string_view line = text.substr(start, end - start);
      start = end + 1;
      const auto word = LexBuilder::NormalizeWord(line, LexBuilder::Language::English);
      // The game never scores a word shorter than its minimum.
      if (!word || word->size() < Scoring::kMinimumWordLength || !isWordLine(*word))
        continue;
      // With dictionary bytes, the normalized word must equal a dictionary line byte for byte.
      if (lexBytes && held.count(*word) == 0)
        continue;
      // The smallest list wins: a word in lists 20 and 50 gets tier 20.
      auto [it, added] = smallest.emplace(*word, list.size);
      if (!added)
        it->second = std::min(it->second, list.size);
    }
  }
  std::map<int, std::vector<const std::string *>> byTier;
  // The pointers refer to keys of smallest, which lives until the text is built. Tiers come out in
  // ascending order, and the words in each tier in sorted order.
  for (const auto &[word, tier] : smallest)
    byTier[tier].push_back(&word);
  // The text is written with CRLF endings, which Parse accepts.
  std::string out = ";" + std::string(header) + "\r\n";
  for (const auto &[tier, words] : byTier) {
    out += "=" + std::to_string(tier) + "\r\n";
    for (const std::string *word : words)
      out += *word + "\r\n";
  }
  return out;
}

std::optional<int> WordTiers::TierOf(std::string_view word) const {
  // The map lookup needs a std::string, so the word is copied.
  const auto it = m_tiers.find(std::string(word));
  if (it == m_tiers.end())
    return std::nullopt;
  return it->second;
}
