#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a dictd-format dictionary answers for one word, whether it was read
// from the files on this machine or asked of a DICT server: the same shapes,
// so that the panes show both alike.

// One entry of a headword, as DEFINE gives it: the text with "\n" line ends,
// no dot-stuffing and no closing "." line.
struct DictDefinition {
  std::string headword;      // the index's headword (as the word was found)
  std::string database;      // the database's short name, "wn"
  std::string databaseTitle; // its description, "WordNet (r) 3.0 (2006)"
  std::string text;
};

// One headword found by a MATCH strategy.
struct DictMatch {
  std::string database;
  std::string headword;
};

// A lookup: every entry of the word (in index order) and the suggestions of
// the "prefix" and "lev" strategies, each in the order dictd gives them.
// `cut` tells that the answer held more than DictAnswerBudget lets one
// lookup show, and the rest was left out; `suggestionsMissing` that a server
// gave the entries but closed the connection before the suggestions.
struct DictAnswer {
  std::vector<DictDefinition> definitions;
  std::vector<DictMatch> prefixMatches;
  std::vector<DictMatch> levMatches;
  bool cut = false;
  bool suggestionsMissing = false;
};

// What one lookup may produce, from the files on this machine or from a DICT
// server alike: far more than any real entry needs (WordNet's longest is
// under 40 KB), far less than the machine's memory. The reader and the
// client stop reading at these bounds, and the panes show what fits with a
// note that the rest was cut.
struct DictAnswerBudget {
  // Entries of one word (dictd's own limit_definitions).
  static constexpr std::size_t kEntries = 200;
  // The text of all entries together.
  static constexpr std::size_t kTextBytes = std::size_t{2} * 1024 * 1024;
  // Cross-references shown as links; the braces past them stay plain text.
  static constexpr std::size_t kCrossReferences = 20000;
  // Suggestions of each strategy (dictd's own limit_matches).
  static constexpr std::size_t kSuggestions = 2000;
};

// Where to cut `text` to keep at most `limit` bytes when it goes on past
// them (`goesOn`: the text itself is only the start of a longer one): after
// the last whole line within the limit, or, when the first line is already
// longer, before the last character that might not be whole. The whole text
// when it fits.
inline std::size_t dictTextCut(std::string_view text, std::size_t limit, bool goesOn = false) {
  if (text.size() <= limit && !goesOn)
    return text.size();
  limit = std::min(limit, text.size());
  if (limit == 0)
    return 0;
  const std::size_t newline = text.rfind('\n', limit - 1);
  if (newline != std::string_view::npos)
    return newline + 1;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut - 1]) & 0x80) != 0)
    --cut;
  return cut;
}
