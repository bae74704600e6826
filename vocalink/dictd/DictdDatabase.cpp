/*
 * Answers DEFINE, MATCH and combined lookups for one dictd database by pairing a DictdIndex, which
 * finds headwords and their offsets, with a DictdData, which reads the entry text at those
 * offsets. Header entries such as "00-database-short" go the same way: index, then a data read
 * capped at kHeaderEntryLimit. The title is read once and cached, and the alphabet is handed to
 * the index once, before the first "lev" match. An error from either file empties the value of
 * that call.
 */
#include "dictd/DictdDatabase.h"

#include "dictd/DictdData.h"

#include <algorithm>

namespace {

constexpr std::string_view kShortHeader = "00-database-short";
constexpr std::string_view kUrlHeader = "00-database-url";
constexpr std::string_view kAlphabetHeader = "00-database-alphabet";
// Only the start of a header entry is used (its first line or a few).
constexpr std::uint64_t kHeaderEntryLimit = 64 * 1024;

// Returns an empty view when the text holds only blanks; "  a b \n" gives "a b".
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

} // namespace

DictdDatabase::~DictdDatabase() = default;

DictdResult<std::unique_ptr<DictdDatabase>> DictdDatabase::open(const DictdFiles &files) {
  DictdResult<std::unique_ptr<DictdDatabase>> result;
  std::unique_ptr<DictdDatabase> database(new DictdDatabase);
  database->m_files = files;
  // The index is opened first; when either open fails, result.value stays null and result.error
  // holds the reason.
  database->m_index = DictdIndex::open(files.indexPath, &result.error);
  if (!database->m_index)
    return result;
  database->m_data = DictdData::open(files.dataPath, &result.error);
  if (!database->m_data)
    return result;
  result.value = std::move(database);
  return result;
}

std::string DictdDatabase::headerText(std::string_view header, bool firstLineOnly) {
  const DictdIndexResult found = m_index->define(header);
  if (!found.ok() || found.entries.empty())
    return {};
  std::string error;
  const std::optional<std::string> text = m_data->read(
      found.entries.front().offset,
      std::min<std::uint64_t>(found.entries.front().length, kHeaderEntryLimit), &error);
  if (!text)
    return {};
  std::string_view body = *text;
  // dictfmt starts the entry with its own name on a line; older files
  // leave it out.
  const std::size_t newline = body.find('\n');
  // The first line is dropped only when the entry starts with "00" and has a line end, so a
  // one-line entry keeps its text: "00-database-short\n  WordNet\n" gives "WordNet".
  if (body.rfind("00", 0) == 0 && newline != std::string_view::npos)
    body.remove_prefix(newline + 1);
  body = trimmed(body);
  if (firstLineOnly)
    body = trimmed(body.substr(0, body.find('\n')));
  return std::string(body);
}

std::string DictdDatabase::title() {
  // The flag is set even when the header is missing, so the fallback to the name is not re-read on
  // every define().
  if (!m_titleRead) {
    m_title = headerText(kShortHeader, true);
    if (m_title.empty())
      m_title = m_files.name;
    m_titleRead = true;
  }
  return m_title;
}

std::string DictdDatabase::url() {
  return headerText(kUrlHeader, true);
}

// dictd keeps the alphabet entry's first line as it is (a leading space is
// one of the letters).
void DictdDatabase::loadAlphabet() {
  if (m_alphabetRead)
    return;
  // Set before reading, so a missing or unreadable alphabet entry is not tried again.
  m_alphabetRead = true;
  const DictdIndexResult found = m_index->define(kAlphabetHeader);
  if (!found.ok() || found.entries.empty())
    return;
  std::string error;
  const std::optional<std::string> text = m_data->read(
      found.entries.front().offset,
      std::min<std::uint64_t>(found.entries.front().length, kHeaderEntryLimit), &error);
  if (text)
    m_index->setAlphabet(text->substr(0, text->find('\n')));
}

DictdResult<std::vector<DictDefinition>> DictdDatabase::define(std::string_view word,
                                                               std::size_t textBudget, bool *cut) {
  DictdResult<std::vector<DictDefinition>> result;
  DictdIndexResult found = m_index->define(word);
  if (!found.ok()) {
    result.error = found.error;
    return result;
  }
  // The title is read only when there is an entry to label with it.
  const std::string databaseTitle = found.entries.empty() ? std::string() : title();
  const auto markCut = [&] {
    if (cut)
      *cut = true;
  };
  for (const DictdIndexEntry &entry : found.entries) {
    // The check comes before reading, so an entry is left out, and `cut` set, once kEntries are
    // kept or the budget is spent.
    if (result.value.size() >= DictAnswerBudget::kEntries || textBudget == 0) {
      markCut();
      break;
    }
    // One oversized length fails the whole call, and the entries already read are dropped.
    if (entry.length > DictdData::kEntryLimit) {
      result.error =
          m_files.dataPath + ": an entry claims " + std::to_string(entry.length) + " bytes";
      result.value.clear();
      return result;
    }
    // Only what the budget lets through is read: a huge entry costs no
    // more than a fitting one.
    const std::uint64_t length = std::min<std::uint64_t>(entry.length, textBudget);
    std::optional<std::string> text = m_data->read(entry.offset, length, &result.error);
    if (!text) {
      result.value.clear();
      return result;
    }
    // E.g. a 5000-byte entry with 3000 bytes of budget: 3000 are read, cut back by dictTextCut,
    // and the budget goes to 0 so the loop stops at the next entry.
    if (length < entry.length) {
      text->resize(dictTextCut(*text, text->size(), true));
      markCut();
      textBudget = 0; // what follows a cut entry would read as its continuation
    }
    // Clamped, so the budget never wraps below zero; the line end added below is not counted.
    textBudget -= std::min(textBudget, text->size());
    // DEFINE sends every entry as whole lines.
    if (text->empty() || text->back() != '\n')
      *text += '\n';
    result.value.push_back({entry.headword, m_files.name, databaseTitle, std::move(*text)});
  }
  return result;
}

DictdResult<std::vector<DictMatch>> DictdDatabase::match(DictdStrategy strategy,
                                                         std::string_view word) {
  DictdResult<std::vector<DictMatch>> result;
  if (strategy == DictdStrategy::Levenshtein)
    loadAlphabet();
  DictdIndexResult found = m_index->match(strategy, word);
  result.error = std::move(found.error);
  for (DictdIndexEntry &entry : found.entries)
    result.value.push_back({m_files.name, std::move(entry.headword)});
  return result;
}

DictdResult<DictAnswer> DictdDatabase::lookup(std::string_view word) {
  DictdResult<DictAnswer> result;
  DictdResult<std::vector<DictDefinition>> definitions =
      define(word, DictAnswerBudget::kTextBytes, &result.value.cut);
  DictdResult<std::vector<DictMatch>> prefix = match(DictdStrategy::Prefix, word);
  DictdResult<std::vector<DictMatch>> lev = match(DictdStrategy::Levenshtein, word);
  // All three searches run; the first non-empty error, in this order, is the one returned.
  for (const std::string *error : {&definitions.error, &prefix.error, &lev.error})
    if (!error->empty()) {
      result.error = *error;
      return result;
    }
  result.value.definitions = std::move(definitions.value);
  result.value.prefixMatches = std::move(prefix.value);
  result.value.levMatches = std::move(lev.value);
  for (std::vector<DictMatch> *matches : {&result.value.prefixMatches, &result.value.levMatches})
    if (matches->size() > DictAnswerBudget::kSuggestions) {
      matches->resize(DictAnswerBudget::kSuggestions);
      result.value.cut = true;
    }
  return result;
}

DictdResult<std::vector<DictDefinition>>
DictdDatabase::blankPaddedDefinitions(std::string_view word, std::size_t textBudget, bool *cut) {
  DictdResult<std::vector<DictDefinition>> result;
  const std::string bare(trimmed(word));
  if (bare.empty())
    return result;
  // For " hace" the bare word is "hace"; " hace" itself is skipped, so "hace " and " hace " are
  // searched. Each define() gets what is left of the budget after the ones before it.
  for (const std::string &padded : {" " + bare, bare + " ", " " + bare + " "}) {
    if (padded == word)
      continue;
    DictdResult<std::vector<DictDefinition>> found = define(padded, textBudget, cut);
    if (!found.ok()) {
      result.error = std::move(found.error);
      result.value.clear();
      return result;
    }
    for (DictDefinition &definition : found.value) {
      textBudget -= std::min(textBudget, definition.text.size());
      result.value.push_back(std::move(definition));
    }
  }
  return result;
}

bool DictdDatabase::changedOnDisk() const {
  // Either file changing is enough for the owner to reopen both.
  return m_index->changedOnDisk() || m_data->changedOnDisk();
}
