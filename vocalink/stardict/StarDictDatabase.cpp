/*
 * Opens a StarDict dictionary and answers define, match and lookup queries from it. open reads the
 * .ifo, then the index (plain or gzip) whose size must equal the .ifo's figure, then the optional
 * synonyms file and the data file; any failure returns only an error. define gathers the index
 * items of a headword and those its synonyms point to, and reads and formats each one within an
 * entry and byte budget. Levenshtein matching scans the whole index on the first search and
 * generates one-edit candidates from later searches on, using an alphabet built once from the
 * headwords. The opened files are kept so that changedOnDisk can check each one.
 */
#include "stardict/StarDictDatabase.h"

#include <algorithm>
#include <set>

#include <zlib.h>

#include "common/AsciiHelpers.h"
#include "dictd/DictdData.h"
#include "dictd/DictdFile.h"
#include "stardict/StarDictEntry.h"

namespace {

// The most words one edit away that a "lev" search looks up one by one (a
// six-letter word over a hundred letters makes some 1,300).
constexpr std::size_t kCandidateLimit = 20000;

// Reads a whole small file opened in `file`; false and `error` past `limit`.
bool readWhole(DictdFile &file, const std::string &path, std::uint64_t limit, std::string *bytes,
               std::string *error) {
  // The file stays open in the caller's DictdFile, so that, for example, open's m_infoFile can
  // later answer changedOnDisk.
  if (!file.open(path, error))
    return false;
  if (file.size() > limit) {
    *error = path + " is far larger than such a file can be";
    return false;
  }
  return file.read(0, static_cast<std::size_t>(file.size()), bytes, error);
}

// The text of a gzip file (an .idx.gz), at most `limit` bytes.
bool gunzip(std::string_view compressed, std::uint64_t limit, std::string *out) {
  // A window of 16 + MAX_WBITS makes zlib expect a gzip header and trailer.
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char buffer[65536];
  int status = Z_OK;
  // Each pass inflates at most 64 KiB. Passing `limit` is turned into an error, and a buffer error
  // with no input left means the stream was cut short; neither case reaches Z_STREAM_END, so both
  // return false.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef *>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    if (out->size() + produced > limit) {
      status = Z_DATA_ERROR;
      break;
    }
    out->append(buffer, produced);
    if (status == Z_BUF_ERROR && stream.avail_in == 0)
      break;
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END;
}

// Whether two words are one edit apart (a letter left out, added, replaced
// or two neighbours swapped), comparing code points, ASCII case folded.
bool oneEditApart(const std::u32string &a, const std::u32string &b) {
  // A length difference of more than one point rules out a single edit at once.
  if (a.size() > b.size() + 1 || b.size() > a.size() + 1)
    return false;
  // The common head and tail are stripped, and what remains decides. "casa" and "cosa" leave one
  // point each, which is a replacement. "form" and "from" leave "or" and "ro", which is a swap.
  std::size_t start = 0;
  while (start < a.size() && start < b.size() && a[start] == b[start])
    ++start;
  std::size_t endA = a.size();
  std::size_t endB = b.size();
  while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) {
    --endA;
    --endB;
  }
  const std::size_t restA = endA - start;
  const std::size_t restB = endB - start;
  if (restA + restB == 0)
    return false; // the same word
  if (restA <= 1 && restB <= 1)
    return true;
  return restA == 2 && restB == 2 && a[start] == b[start + 1] && a[start + 1] == b[start];
}

// The word's code points with ASCII letters folded, into `points` (kept
// between calls, so that a scan of the whole index allocates nothing); a
// byte that starts no valid sequence counts as one point of its own.
void foldedPoints(std::string_view word, std::u32string &points) {
  points.clear();
  for (std::size_t i = 0; i < word.size();) {
    const auto lead = static_cast<unsigned char>(word[i]);
    // The length comes from the lead byte alone, and continuation bytes are not checked. For "É"
    // (C3 89) the length is 2, C3 & 1F is 03, and (03 << 6) | 09 gives U+00C9, which stays
    // unfolded because only A to Z are folded.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    // A sequence running past the end is taken byte by byte instead.
    if (i + length > word.size())
      length = 1;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3F);
    if (c >= U'A' && c <= U'Z')
      c += U'a' - U'A';
    points.push_back(c);
    i += length;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

} // namespace

// The DictdFile is local here, so the .ifo is read only to parse it and is not kept for
// changedOnDisk.
std::optional<StarDictInfo> ReadStarDictInfo(const std::string &infoPath, std::string *error) {
  DictdFile file;
  std::string text;
  if (!readWhole(file, infoPath, StarDictInfo::kSizeLimit, &text, error))
    return std::nullopt;
  return ParseStarDictInfo(text, infoPath, error);
}

StarDictDatabase::~StarDictDatabase() = default;

// The files are opened in this order, and any failure returns a result that holds only the error
// message.
DictdResult<std::unique_ptr<StarDictDatabase>> StarDictDatabase::open(const StarDictFiles &files) {
  DictdResult<std::unique_ptr<StarDictDatabase>> result;
  std::unique_ptr<StarDictDatabase> database(new StarDictDatabase);
  database->m_files = files;
  database->m_infoFile = std::make_unique<DictdFile>();
  std::string text;
  if (!readWhole(*database->m_infoFile, files.infoPath, StarDictInfo::kSizeLimit, &text,
                 &result.error))
    return result;
  std::optional<StarDictInfo> info = ParseStarDictInfo(text, files.infoPath, &result.error);
  if (!info)
    return result;
  database->m_info = std::move(*info);
  const StarDictInfo &ifo = database->m_info;

  // The index: its size must be the one the .ifo gives (a shorter file was cut short).
  database->m_indexFile = std::make_unique<DictdFile>();
  std::string bytes;
  const bool compressedIndex = files.indexPath.ends_with(".gz");
  // A plain index is read no further than the size the .ifo gives, so a longer file fails here;
  // the error is then replaced by one that compares the two sizes.
  if (!readWhole(*database->m_indexFile, files.indexPath,
                 compressedIndex ? StarDictIndex::kFileSizeLimit
                                 : std::min(StarDictIndex::kFileSizeLimit, ifo.indexFileSize),
                 &bytes, &result.error)) {
    if (!compressedIndex && database->m_indexFile->size() > ifo.indexFileSize)
      result.error = files.indexPath + " is " + std::to_string(database->m_indexFile->size()) +
                     " bytes where " + files.infoPath + " says " +
                     std::to_string(ifo.indexFileSize);
    return result;
  }
  if (compressedIndex) {
    std::string inflated;
    // The inflated text may not exceed the .ifo's index size, so a larger index fails inside
    // gunzip rather than after it.
    if (ifo.indexFileSize > StarDictIndex::kFileSizeLimit ||
        !gunzip(bytes, ifo.indexFileSize, &inflated)) {
      result.error = files.indexPath + " is damaged, cut short or larger than its .ifo says";
      return result;
    }
    bytes = std::move(inflated);
  }
  // This also catches a shorter index, both plain and inflated.
  if (bytes.size() != ifo.indexFileSize) {
    result.error = files.indexPath + " is " + std::to_string(bytes.size()) + " bytes where " +
                   files.infoPath + " says " + std::to_string(ifo.indexFileSize) +
                   ": it is cut short or damaged";
    return result;
  }
  database->m_index = StarDictIndex::parseIndex(std::move(bytes), ifo.offsetBits, ifo.wordCount,
                                                files.indexPath, &result.error);
  if (!database->m_index)
    return result;

  // Synonyms are optional: with no path, m_synonyms stays empty and every list walk below skips
  // it.
  if (!files.synonymsPath.empty()) {
    database->m_synonymsFile = std::make_unique<DictdFile>();
    std::string synonyms;
    if (!readWhole(*database->m_synonymsFile, files.synonymsPath, StarDictIndex::kFileSizeLimit,
                   &synonyms, &result.error))
      return result;
    database->m_synonyms = StarDictIndex::parseSynonyms(
        std::move(synonyms), database->m_index->size(), files.synonymsPath, &result.error);
    if (!database->m_synonyms)
      return result;
  }

  database->m_data = DictdData::open(files.dataPath, &result.error);
  if (!database->m_data)
    return result;
  result.value = std::move(database);
  return result;
}

std::string StarDictDatabase::title() const {
  return m_info.bookname.empty() ? m_files.name : m_info.bookname;
}

DictdResult<std::vector<DictDefinition>>
StarDictDatabase::define(std::string_view word, std::size_t textBudget, bool *cut) {
  DictdResult<std::vector<DictDefinition>> result;
  // Leading and trailing blanks are ignored, and an empty word gives no definitions and no error.
  word = trimmed(word);
  if (word.empty())
    return result;
  // The items of the headword, then those its synonyms lead to, each once.
  std::vector<std::size_t> items;
  // `seen` keeps an item that is reached both as the headword and through a synonym from being
  // shown twice.
  std::set<std::size_t> seen;
  const auto [first, last] = m_index->equalRange(word);
  for (std::size_t i = first; i < last; ++i)
    if (seen.insert(i).second)
      items.push_back(i);
  if (m_synonyms) {
    const auto [synFirst, synLast] = m_synonyms->equalRange(word);
    for (std::size_t i = synFirst; i < synLast; ++i) {
      // A synonym item's dataOffset holds the index position of its target item, not an offset in
      // the data file.
      const auto target = static_cast<std::size_t>(m_synonyms->item(i).dataOffset);
      if (seen.insert(target).second)
        items.push_back(target);
    }
  }
  const auto markCut = [&] {
    if (cut)
      *cut = true;
  };
  // The title is looked up only when there is something to define, and once for all entries.
  const std::string databaseTitle = items.empty() ? std::string() : title();
  for (const std::size_t position : items) {
    // The loop stops once kEntries are gathered or the byte budget is spent, and marks the answer
    // as cut.
    if (result.value.size() >= DictAnswerBudget::kEntries || textBudget == 0) {
      markCut();
      break;
    }
    const StarDictIndex::Item &item = m_index->item(position);
    std::optional<std::string> data = m_data->read(item.dataOffset, item.dataSize, &result.error);
    // A read or format failure drops every definition already made, so the caller gets only the
    // error.
    if (!data) {
      result.value.clear();
      return result;
    }
    std::vector<StarDictField> fields;
    std::string why;
    if (!SplitStarDictEntry(*data, m_info.sameTypeSequence, &fields, &why)) {
      result.error =
          m_files.dataPath + ": " + why + " at offset " + std::to_string(item.dataOffset);
      result.value.clear();
      return result;
    }
    std::string text = StarDictEntryText(m_index->word(position), fields);
    // With a budget of 100, a first text of 60 bytes leaves 40. A second text of 70 bytes is cut
    // by dictTextCut to fit the 40 and ends with a newline, and the budget becomes 0, so a third
    // item stops the loop.
    if (text.size() > textBudget) {
      text.resize(dictTextCut(text, textBudget, true));
      if (text.empty() || text.back() != '\n')
        text += '\n';
      markCut();
      textBudget = 0;
    } else {
      textBudget -= text.size();
    }
    result.value.push_back(
        {std::string(m_index->word(position)), m_files.name, databaseTitle, std::move(text)});
  }
  return result;
}

std::vector<std::string_view> StarDictDatabase::levenshteinMatches(std::string_view word) {
  std::vector<std::string_view> found;
  std::u32string target;
  foldedPoints(word, target);
  std::u32string candidate;
  // An empty word, or one with more than kLevenshteinWordLimit points, has no near matches.
  if (target.empty() || target.size() > DictdIndex::kLevenshteinWordLimit)
    return found;
  const StarDictIndex *lists[] = {&*m_index, m_synonyms ? &*m_synonyms : nullptr};
  // A single lookup (the command line's) reads the index once; from the second on, the
  // words one edit away are looked up in it, made from the letters its headwords use.
  // A long word over a large alphabet makes more words than the index has: it is read instead.
  if (++m_levenshteinSearches >= 2 && makeAlphabet() &&
      target.size() * m_alphabet.size() <= kCandidateLimit) {
    std::vector<std::pair<std::size_t, std::size_t>> positions; // (list, item)
    std::string utf8;
    const auto lookUp = [&](const std::u32string &points) {
      // A candidate equal to the word, such as a swap of "ss", is skipped, and lookups stop adding
      // once kMatchLimit positions are held.
      if (points == target || positions.size() >= DictdIndex::kMatchLimit)
        return;
      utf8.clear();
      for (const char32_t c : points)
        ascii::appendUtf8(utf8, c);
      for (std::size_t list = 0; list < 2; ++list) {
        if (!lists[list])
          continue;
        const auto [first, last] = lists[list]->equalRange(utf8);
        for (std::size_t i = first; i < last; ++i)
          positions.emplace_back(list, i);
      }
    };
    // For "casa" with a 26-letter alphabet, this tries 4 deletions and 3 swaps, then 5 × 26
    // insertions and 4 × 25 replacements, 237 lookups in all.
    for (std::size_t i = 0; i < target.size(); ++i) {
      candidate = target;
      candidate.erase(i, 1);
      lookUp(candidate);
      if (i + 1 < target.size()) {
        candidate = target;
        std::swap(candidate[i], candidate[i + 1]);
        lookUp(candidate);
      }
    }
    for (const char32_t letter : m_alphabet) {
      for (std::size_t i = 0; i <= target.size(); ++i) {
        candidate = target;
        candidate.insert(candidate.begin() + static_cast<std::ptrdiff_t>(i), letter);
        lookUp(candidate);
        // Replacing a point with itself would give the word back, so it is not tried.
        if (i < target.size() && target[i] != letter) {
          candidate = target;
          candidate[i] = letter;
          lookUp(candidate);
        }
      }
    }
    // The same item can be reached by two edits, such as inserting an "s" on either side of an
    // existing "s". Sorting and removing duplicates leaves each item once, in order of list
    // (index, then synonyms) and position.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const auto &[list, item] : positions)
      found.push_back(lists[list]->word(item));
    return found;
  }
  for (const StarDictIndex *list : lists) {
    if (!list)
      continue;
    // Each list is read from its first headword, and reading stops once kMatchLimit words are
    // found.
    for (std::size_t i = 0; i < list->size() && found.size() < DictdIndex::kMatchLimit; ++i) {
      const std::string_view headword = list->word(i);
      // A UTF-8 letter takes one to four bytes: the lengths rule most words out unread.
      if (headword.size() + 4 < word.size() || headword.size() > word.size() + 8)
        continue;
      foldedPoints(headword, candidate);
      if (oneEditApart(target, candidate))
        found.push_back(headword);
    }
  }
  return found;
}

bool StarDictDatabase::makeAlphabet() {
  // The alphabet is built once. m_alphabetMade is set before the scan, so an alphabet abandoned
  // for having too many letters is not tried again, and later calls return false because
  // m_alphabet stays empty.
  if (m_alphabetMade)
    return !m_alphabet.empty();
  m_alphabetMade = true;
  std::set<char32_t> letters;
  std::u32string points;
  for (const StarDictIndex *list : {&*m_index, m_synonyms ? &*m_synonyms : nullptr}) {
    if (!list)
      continue;
    for (std::size_t i = 0; i < list->size(); ++i) {
      foldedPoints(list->word(i), points);
      letters.insert(points.begin(), points.end());
      // So many letters make too many words to look up: the reader goes through the index.
      if (letters.size() > DictdIndex::kAlphabetLimit)
        return false;
    }
  }
  m_alphabet.assign(letters.begin(), letters.end());
  return !m_alphabet.empty();
}

DictdResult<std::vector<DictMatch>> StarDictDatabase::match(DictdStrategy strategy,
                                                            std::string_view word) {
  DictdResult<std::vector<DictMatch>> result;
  word = trimmed(word);
  std::vector<std::string_view> headwords;
  switch (strategy) {
  case DictdStrategy::Exact:
  case DictdStrategy::Prefix:
    // An empty word gives no exact or prefix matches, and kMatchLimit caps the total taken from
    // both lists together.
    if (word.empty())
      break;
    for (const StarDictIndex *list : {&*m_index, m_synonyms ? &*m_synonyms : nullptr}) {
      if (!list)
        continue;
      const auto [first, last] =
          strategy == DictdStrategy::Exact ? list->equalRange(word) : list->prefixRange(word);
      for (std::size_t i = first; i < last && headwords.size() < DictdIndex::kMatchLimit; ++i)
        headwords.push_back(list->word(i));
    }
    break;
  case DictdStrategy::Levenshtein: headwords = levenshteinMatches(word); break;
  }
  // The same headword can come from both the index and the synonyms, so each one is kept once, in
  // the order it was first found.
  std::set<std::string_view> seen;
  for (const std::string_view headword : headwords)
    if (seen.insert(headword).second)
      result.value.push_back({m_files.name, std::string(headword)});
  return result;
}

DictdResult<DictAnswer> StarDictDatabase::lookup(std::string_view word) {
  DictdResult<DictAnswer> result;
  // A define error ends the lookup. Match results are taken without their error text, and each
  // list of suggestions is cut to kSuggestions, which marks the answer as cut.
  DictdResult<std::vector<DictDefinition>> definitions =
      define(word, DictAnswerBudget::kTextBytes, &result.value.cut);
  if (!definitions.ok()) {
    result.error = std::move(definitions.error);
    return result;
  }
  result.value.definitions = std::move(definitions.value);
  result.value.prefixMatches = match(DictdStrategy::Prefix, word).value;
  result.value.levMatches = match(DictdStrategy::Levenshtein, word).value;
  for (std::vector<DictMatch> *matches : {&result.value.prefixMatches, &result.value.levMatches})
    if (matches->size() > DictAnswerBudget::kSuggestions) {
      matches->resize(DictAnswerBudget::kSuggestions);
      result.value.cut = true;
    }
  return result;
}

bool StarDictDatabase::changedOnDisk() const {
  // The synonyms file is checked only when it was opened.
  return m_infoFile->changedOnDisk() || m_indexFile->changedOnDisk() ||
         (m_synonymsFile && m_synonymsFile->changedOnDisk()) || m_data->changedOnDisk();
}
