/*
 * Turns StarDict dictionaries found on disk into dictionary records of the catalogue data.
 * FindStarDictionaries keeps each located file set whose .ifo can be read and parsed.
 * AddStarDictRecords first gathers the names that existing "stardict:" records already use, then
 * for each new dictionary works out its language pair, picks the pair's next key number and
 * appends a record. Dictionaries with no known pair or no free number come back as
 * UnplacedStarDict together with ready catalogue lines. The source, destination and code indexes
 * are derived from the dictionary list, so they are rebuilt once at the end, and only if a record
 * was added.
 */
#include "stardict/StarDictCatalogue.h"

#include <algorithm>
#include <set>

#include "catalogue/Catalogue.h"
#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"

namespace {

constexpr std::string_view kStarDictPrefix = "stardict:";
// AddStarDictRecords places at most ten records in a pair and uses key numbers from 1 to 99.
constexpr std::size_t kMaxDictionariesPerPair = 10;
constexpr int kMaxKeyNumber = 99;

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

// Any non-letter separates tokens and each token is lowered, so "fr-fr" gives fr, fr,
// "freedict-deu-eng" gives freedict, deu, eng, and "en2fr" gives en, fr.
std::vector<std::string> codeTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      token += c;
      continue;
    }
    if (!token.empty())
      tokens.push_back(lowerAscii(token));
    token.clear();
    // The count is checked only after a token has been pushed and the current one cleared, so the
    // push after the loop can never make a fifth token.
    if (tokens.size() >= 4)
      break;
  }
  if (!token.empty())
    tokens.push_back(lowerAscii(token));
  return tokens;
}

// The text as a catalogue value: one line, Windows-1252.
std::string catalogueValue(std::string_view utf8) {
  std::string line(utf8);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return cp1252::fromUtf8(line);
}

// Only an address that starts with "stardict:" after leading blanks names a dictionary, and the
// name is what follows the last slash, so "  stardict:books/fr-en " gives "fr-en"; any other
// record gives an empty name.
std::string recordName(const clsWebPageOptions &record) {
  std::string_view page = record.WebPage;
  while (!page.empty() && (page.front() == ' ' || page.front() == '\t'))
    page.remove_prefix(1);
  if (!page.starts_with(kStarDictPrefix))
    return {};
  page.remove_prefix(kStarDictPrefix.size());
  while (!page.empty() && (page.back() == ' ' || page.back() == '\t'))
    page.remove_suffix(1);
  const std::size_t slash = page.rfind('/');
  return std::string(slash == std::string_view::npos ? page : page.substr(slash + 1));
}

// The number is read from the characters after the first four, the two two-letter language keys,
// so "FREN12" gives 12 and a key of four characters or fewer gives 0.
int keyNumber(std::string_view key) {
  int number = 0;
  for (const char c : key.substr(std::min<std::size_t>(4, key.size())))
    number = number * 10 + (c - '0');
  return number;
}

} // namespace

std::string CatalogueLanguageOf(std::string_view code) {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"es", "ES"},  {"spa", "ES"}, {"en", "EN"},  {"eng", "EN"}, {"fr", "FR"},  {"fra", "FR"},
      {"fre", "FR"}, {"de", "DE"},  {"deu", "DE"}, {"ger", "DE"}, {"ca", "CA"},  {"cat", "CA"},
      {"it", "IT"},  {"ita", "IT"}, {"nl", "NE"},  {"nld", "NE"}, {"dut", "NE"}, {"eu", "EU"},
      {"eus", "EU"}, {"baq", "EU"}, {"pt", "PO"},  {"por", "PO"}};
  // The lookup uses the lowered code, so "ENG" and "eng" both give EN; the right side holds the
  // catalogue's keys, as "nl" giving "NE" shows.
  const std::string lowered = lowerAscii(code);
  for (const auto &[iso, key] : kCodes)
    if (lowered == iso)
      return std::string(key);
  return {};
}

std::optional<std::pair<std::string, std::string>> StarDictLanguagePair(const StarDictInfo &info,
                                                                        std::string_view name) {
  // "lang=fr-fr", "lang=en_US" (a language and its region: that language alone).
  const std::vector<std::string> langTokens = codeTokens(info.lang);
  // The .ifo's lang= wins whenever its first code is known. "en_US" has an unknown second token,
  // so the pair is EN to EN, while "fr-en" gives FR to EN.
  if (!langTokens.empty()) {
    const std::string source = CatalogueLanguageOf(langTokens[0]);
    if (!source.empty()) {
      const std::string destination =
          langTokens.size() > 1 ? CatalogueLanguageOf(langTokens[1]) : std::string();
      return std::make_pair(source, destination.empty() ? source : destination);
    }
  }
  // The file name is used otherwise, with leading "freedict" and "stardict" tokens dropped, so
  // "freedict-deu-eng" gives DE to EN; here both codes must be known, and a single code gives
  // nothing.
  std::vector<std::string> tokens = codeTokens(name);
  while (!tokens.empty() && (tokens.front() == "freedict" || tokens.front() == "stardict"))
    tokens.erase(tokens.begin());
  if (tokens.size() >= 2) {
    const std::string source = CatalogueLanguageOf(tokens[0]);
    const std::string destination = CatalogueLanguageOf(tokens[1]);
    if (!source.empty() && !destination.empty())
      return std::make_pair(source, destination);
  }
  return std::nullopt;
}

std::vector<FoundStarDict> FindStarDictionaries(const StarDictLocator &locator) {
  std::vector<FoundStarDict> found;
  for (StarDictFiles &files : locator.all()) {
    std::string error;
    // A set whose .ifo fails is left out, and its error text is not kept.
    if (std::optional<StarDictInfo> info = ReadStarDictInfo(files.infoPath, &error))
      found.push_back({std::move(files), std::move(*info)});
  }
  return found;
}

std::vector<UnplacedStarDict> AddStarDictRecords(CatalogueData &data,
                                                 const std::vector<FoundStarDict> &found) {
  std::vector<UnplacedStarDict> unplaced;
  // Each added name also joins this set, so a second found dictionary with the same name is
  // skipped as well.
  std::set<std::string> named;
  for (const DictionaryPair &pair : data.Dictionaries.pairs())
    for (const clsWebPageOptions &record : pair.Records)
      if (std::string name = recordName(record); !name.empty())
        named.insert(std::move(name));
  bool added = false;
  for (const FoundStarDict &dictionary : found) {
    if (named.count(dictionary.files.name))
      continue;
    const std::string title =
        dictionary.info.bookname.empty() ? dictionary.files.name : dictionary.info.bookname;
    const std::string lines = "WebPage = \"stardict:" + dictionary.files.name + "\"\nTitle = \"" +
                              catalogueValue(title) + "\"";
    const auto pair = StarDictLanguagePair(dictionary.info, dictionary.files.name);
    // Both keys must also be languages of the catalogue data, or the dictionary is left unplaced.
    if (!pair || !data.Languages.find(pair->first) || !data.Languages.find(pair->second)) {
      unplaced.push_back({dictionary.files.name, title,
                          "its languages are not known (no lang= in its .ifo, no language codes "
                          "at the start of its file name)",
                          "[XXYY1]\n" + lines});
      continue;
    }
    // Two language keys joined, as "FR" and "EN" giving "FREN", the key of the pair's record list
    // and the stem of the new record's key.
    const std::string pairKey = pair->first + pair->second;
    const std::vector<clsWebPageOptions> *existing = data.Dictionaries.find(pairKey);
    std::set<int> numbers;
    if (existing)
      for (const clsWebPageOptions &record : *existing)
        numbers.insert(keyNumber(record.Key));
    // The number is one past the highest in use, so {1, 2, 5} gives 6. Only when that passes 99
    // are the gaps searched from 1, so {4, 99} gives 1.
    int number = numbers.empty() ? 1 : *numbers.rbegin() + 1;
    for (int candidate = 1; number > kMaxKeyNumber && candidate <= kMaxKeyNumber; ++candidate)
      if (!numbers.count(candidate))
        number = candidate;
    // With ten numbers already in use, or no free number between 1 and 99, the dictionary is
    // returned with the pair's heading instead.
    if (numbers.size() >= kMaxDictionariesPerPair || number > kMaxKeyNumber) {
      unplaced.push_back({dictionary.files.name, title,
                          "the pair " + pairKey + " has ten dictionaries already",
                          "[" + pairKey + "N]\n" + lines});
      continue;
    }
    clsWebPageOptions record;
    record.Key = pairKey + std::to_string(number);
    record.WebPage = std::string(kStarDictPrefix) + dictionary.files.name;
    record.Title = catalogueValue(title);
    data.Dictionaries.append(std::move(record));
    named.insert(dictionary.files.name);
    added = true;
  }
  // The indexes are rebuilt only after appending, because they are all derived from
  // data.Dictionaries.
  if (added) {
    data.DestinationsBySource = BuildDestinationsBySource(data.Dictionaries);
    data.SourcesByDestination = BuildSourcesByDestination(data.Dictionaries);
    data.DictionaryCodes = BuildDictionaryCodes(data.Languages, data.Dictionaries);
  }
  return unplaced;
}
