/*
 * Rewrites a UTF-8 word by the record's AddressSpelling pairs. pairsOf converts the record's
 * Windows-1252 value to UTF-8 and splits it at blanks into from/to pairs. AddressSpelling then
 * walks the word and replaces the first matching pair at each place.
 */
#include "lookup/AddressSpelling.h"

#include <utility>
#include <vector>

#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"

namespace {

// The pairs of the record's value, in UTF-8 like the word; a pair without "=" or with
// nothing before it is no pair.
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string &spelling) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::string utf8 = cp1252::toUtf8(spelling);
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find(' ', start);
    if (end == std::string::npos)
      end = utf8.size();
    // Two blanks in a row give an empty piece, and a piece like "=x" has its "=" at 0, so both are
    // skipped; "a=" keeps an empty replacement, which deletes the letters.
    const std::string_view pair = std::string_view(utf8).substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && equals > 0)
      pairs.emplace_back(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
    start = end + 1;
  }
  return pairs;
}

} // namespace

std::string AddressSpelling(const clsWebPageOptions &dictionary, std::string_view utf8Word) {
  const auto pairs = pairsOf(dictionary.AddressSpelling);
  if (pairs.empty())
    return std::string(utf8Word);
  std::string out;
  for (std::size_t i = 0; i < utf8Word.size();) {
    bool replaced = false;
    for (const auto &[from, to] : pairs) {
      // The record's order decides between pairs: with "ä=ae a=o", the word "äa" matches "ä" (two
      // UTF-8 bytes) at 0 and gives "ae", then "a" gives "o", so the result is "aeo".
      if (utf8Word.substr(i).starts_with(from)) {
        out += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    // Unmatched bytes are copied one at a time, so a multibyte letter that no pair names passes
    // through unchanged.
    if (!replaced)
      out += utf8Word[i++];
  }
  return out;
}
