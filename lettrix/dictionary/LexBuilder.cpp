/*
 * Turns UTF-8 word lists into .lex dictionary bytes and checks files against the reader's rules.
 * NormalizeWord is the one gate for entries: BuildLex and AbbreviationsOnly pass every non-blank
 * line through it, so a leaveOut set from AbbreviationsOnly matches BuildLex's entries byte for
 * byte. BuildLex sorts with LexCollation, drops repeats and writes one header line and then CR LF
 * word lines. CheckLex is the strict test of a built file, while CheckWordListHead (at most 50
 * word lines) and WordListChecker (a whole file fed in pieces, then Finish) apply the looser one.
 * The shared helpers make all checks classify header lines and tab-format entries alike.
 */
#include "dictionary/LexBuilder.h"

#include <algorithm>
#include <fstream>

#include "common/Cp1252.h"
#include "dictionary/LexCollation.h"

namespace LexBuilder {
namespace {

// The byte BaseLetter gives for Ñ and ñ; outside Spanish it folds to plain N.
constexpr unsigned char kEnye = 0xD1;

// Y counts as a vowel, so "gym" passes NormalizeWord's vowel test while "km" does not.
bool isVowel(unsigned char base) {
  return base == 'A' || base == 'E' || base == 'I' || base == 'O' || base == 'U' || base == 'Y';
}

// Only spaces are skipped, not tabs: "\tword" is a word line, while "", "   " and "  ;note" are
// header lines.
bool isHeaderLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ')
    ++i;
  return i == line.size() || line[i] == ';' || line[i] == '*';
}

// The entry of a word line as the reader takes it.
std::string_view entryOf(std::string_view line, bool formatMode) {
  if (!formatMode)
    return line;
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos)
    return line;
  std::string_view field = line.substr(tab + 1);
  field = field.substr(0, field.find('\t'));
  while (!field.empty() && field.front() == ' ')
    field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ')
    field.remove_suffix(1);
  return field;
}

// Only ASCII a to z are folded, so ";format" and ";Format rest" both match.
bool startsWithFormat(std::string_view line) {
  static constexpr std::string_view kFormat = ";FORMAT";
  if (line.size() < kFormat.size())
    return false;
  for (std::size_t i = 0; i < kFormat.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
    if (c != kFormat[i])
      return false;
  }
  return true;
}

} // namespace

std::optional<std::string> NormalizeWord(std::string_view utf8Line, Language language) {
  // Word lists made by hand carry blanks on either side of a word.
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!utf8Line.empty() && blank(utf8Line.front()))
    utf8Line.remove_prefix(1);
  while (!utf8Line.empty() && blank(utf8Line.back()))
    utf8Line.remove_suffix(1);
  // The length limit is measured in Windows-1252 bytes, one per character, and folding keeps that
  // size. A word of 97 bytes still fits 99 with its CR LF; 98 does not.
  const std::string word = cp1252::fromUtf8(utf8Line);
  if (word.size() < 2 || word.size() + 2 > kMaxLineBytes)
    return std::nullopt;
  std::string entry;
  entry.reserve(word.size());
  bool vowel = false;
  for (const char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    // A capital anywhere marks a name or an abbreviation (Paris, NASA, kHz).
    if (cp1252::toLower(c) != c)
      return std::nullopt;
    unsigned char base = LexCollation::BaseLetter(c);
    if (base == 0)
      return std::nullopt; // apostrophes, hyphens, digits, dots, letters of other alphabets
    // Outside Spanish, "año" becomes ANO; in Spanish it keeps Ñ and sorts between N and O.
    if (base == kEnye && language != Language::Spanish)
      base = 'N';
    vowel = vowel || isVowel(base);
    entry += static_cast<char>(base);
  }
  // Lower-case runs of consonants are abbreviations (km, mph).
  if (!vowel)
    return std::nullopt;
  return entry;
}

namespace {

// Calls take(line) for every line of a UTF-8 list that is not blank.
template <typename Take> void eachLine(std::string_view list, Take take) {
  // Splits only at LF; a CR left at a line's end is trimmed by NormalizeWord.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (list.starts_with(kByteOrderMark))
    list.remove_prefix(kByteOrderMark.size());
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string_view::npos)
      end = list.size();
    const std::string_view line = list.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r\v\f") != std::string_view::npos)
      take(line);
  }
}

} // namespace

// Every abbreviation list is read before any word list, so an entry found in any word list is
// removed whatever the order of the lists: "sat" goes, "secy" stays.
std::set<std::string> AbbreviationsOnly(const std::vector<std::string_view> &abbreviationLists,
                                        const std::vector<std::string_view> &wordLists,
                                        Language language) {
  std::set<std::string> abbreviations;
  for (const std::string_view list : abbreviationLists)
    eachLine(list, [&](std::string_view line) {
      if (auto entry = NormalizeWord(line, language))
        abbreviations.insert(std::move(*entry));
    });
  for (const std::string_view list : wordLists)
    eachLine(list, [&](std::string_view line) {
      if (auto entry = NormalizeWord(line, language))
        abbreviations.erase(*entry);
    });
  return abbreviations;
}

BuildResult BuildLex(std::string_view utf8WordList, Language language, std::string_view header,
                     const std::set<std::string> &leaveOut) {
  BuildResult result;
  std::vector<std::string> words;
  // A list saved by an editor that marks UTF-8 files starts with the byte
  // order mark; it belongs to no word.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (utf8WordList.starts_with(kByteOrderMark))
    utf8WordList.remove_prefix(kByteOrderMark.size());
  std::size_t start = 0;
  while (start < utf8WordList.size()) {
    std::size_t end = utf8WordList.find('\n', start);
    if (end == std::string_view::npos)
      end = utf8WordList.size();
    const std::string_view line = utf8WordList.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos)
      continue;
    // leaveOut is matched after normalizing, so "Café" spellings do not matter; a rejected or
    // left-out line counts as dropped.
    if (auto entry = NormalizeWord(line, language); entry && !leaveOut.contains(*entry))
      words.push_back(std::move(*entry));
    else
      ++result.dropped;
  }
  // Sorting puts entries that Equal joins next to each other, which std::unique needs. Since
  // accents are folded, "café" and "cafe" both give CAFE, and the second is removed and counted as
  // dropped.
  std::sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
    return LexCollation::Compare(a, b) < 0;
  });
  const auto last =
      std::unique(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return LexCollation::Equal(a, b);
      });
  result.dropped += static_cast<std::size_t>(words.end() - last);
  words.erase(last, words.end());

  std::string headerLine = ";";
  // At most 96 header bytes: ";" plus 96 plus CR LF is exactly the 99-byte limit. Line ends inside
  // the header become spaces so it stays one line.
  headerLine += header.substr(0, kMaxLineBytes - 3);
  for (char &c : headerLine)
    if (c == '\r' || c == '\n')
      c = ' ';
  result.bytes = headerLine + "\r\n";
  for (const std::string &w : words) {
    result.bytes += w;
    result.bytes += "\r\n";
  }
  result.words = words.size();
  return result;
}

// Lines split at CR or LF alone; only CR LF is taken as one line end, and any other end is
// reported but still splits the line.
std::vector<Problem> CheckLex(std::string_view bytes) {
  std::vector<Problem> problems;
  if (bytes.size() <= 100)
    problems.push_back({0, "file is not longer than 100 bytes"});

  bool formatMode = false;
  bool inWords = false;
  bool anyWord = false;
  std::string previous;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    ++lineNumber;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
      ++end;
    const std::string_view line = bytes.substr(start, end - start);
    std::size_t next = end;
    if (end >= bytes.size()) {
      problems.push_back({lineNumber, "line does not end with CR LF"});
    } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      next = end + 2;
    } else {
      problems.push_back({lineNumber, "line does not end with CR LF"});
      next = end + 1;
    }
    start = next;

    if (line.size() + 2 > kMaxLineBytes)
      problems.push_back({lineNumber, "line is " + std::to_string(line.size() + 2) +
                                          " bytes long with its line end (limit 99)"});
    if (line.find('\0') != std::string_view::npos)
      problems.push_back({lineNumber, "line holds a zero byte"});

    // ";FORMAT" is honoured only among the header lines before the first word; after it,
    // header-like lines are reported and skipped without entering the order check.
    if (!inWords) {
      if (startsWithFormat(line))
        formatMode = true;
      if (isHeaderLine(line))
        continue;
      inWords = true;
    } else if (isHeaderLine(line)) {
      problems.push_back({lineNumber, "blank or comment line among the words"});
      continue;
    }
    // previous moves on even after a fault, so each line is judged only against its neighbour.
    const std::string entry(entryOf(line, formatMode));
    if (anyWord) {
      const int order = LexCollation::Compare(previous, entry);
      if (order == 0)
        problems.push_back({lineNumber, "repeats the word of the line before"});
      else if (order > 0)
        problems.push_back({lineNumber, "sorts before the word of the line before"});
    }
    anyWord = true;
    previous = entry;
  }
  if (!anyWord)
    problems.push_back({0, "file holds no word line"});
  return problems;
}

// m_pendingCr outlives the call, so a CR LF split across two Feed calls still ends a single line.
// Any control byte other than tab, CR or LF is Binary, reported on the line still being read,
// hence m_lineNumber + 1.
void WordListChecker::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (Failed())
      return;
    // CR, LF and CR LF each end a line, as the reader sees them.
    if (c == '\n' && m_pendingCr) {
      m_pendingCr = false;
      continue;
    }
    m_pendingCr = c == '\r';
    if (c == '\r' || c == '\n') {
      EndLine();
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      m_fault = {ListFault::Binary, m_lineNumber + 1};
      return;
    }
    m_lineOpen = true;
    ++m_lineLength;
    // Longer lines are judged by their length alone.
    if (m_line.size() <= kMaxKeptLine)
      m_line.push_back(c);
  }
}

// A line too long to keep is never a header line; it counts as a word line that is not a word.
void WordListChecker::EndLine() {
  ++m_lineNumber;
  const std::string_view line = m_line;
  const bool tooLong = m_lineLength > m_line.size();
  m_lineOpen = false;
  m_lineLength = 0;
  if (!m_inWords && startsWithFormat(line))
    m_formatMode = true;
  if (!tooLong && isHeaderLine(line)) {
    m_line.clear();
    return;
  }
  m_inWords = true;
  ++m_wordLines;
  // A tab anywhere selects the tab field even without ";FORMAT"; the trailing "$" of tab-format
  // entries and spaces are then trimmed.
  std::string_view entry = entryOf(line, m_formatMode || line.find('\t') != line.npos);
  while (!entry.empty() && entry.front() == ' ')
    entry.remove_prefix(1);
  while (!entry.empty() && (entry.back() == ' ' || entry.back() == '$'))
    entry.remove_suffix(1);
  const bool word = !tooLong && !entry.empty() && entry.size() <= kMaxEntryLength &&
                    std::all_of(entry.begin(), entry.end(), [](char c) {
                      return LexCollation::BaseLetter(static_cast<unsigned char>(c)) != 0;
                    });
  // Lines that are not words leave m_previous alone, so order is checked across them. Equal
  // neighbours are not a fault, only Compare > 0.
  if (!word) {
    if (m_notWords++ == 0)
      m_firstNotWord = m_lineNumber;
  } else {
    if (m_havePrevious && LexCollation::Compare(m_previous, entry) > 0)
      m_fault = {ListFault::OutOfOrder, m_lineNumber};
    m_previous.assign(entry);
    m_havePrevious = true;
  }
  m_line.clear();
}

// The last unterminated line is ended only when no fault has stopped reading.
ListCheck WordListChecker::Finish() {
  if (!Failed() && m_lineOpen)
    EndLine();
  if (Failed())
    return m_fault;
  // More than half the word lines must fail: 6 of 10 refuse the file, 5 of 10 pass.
  if (m_wordLines > 0 && m_notWords * 2 > m_wordLines)
    return {ListFault::NotWords, m_firstNotWord};
  return {};
}

// Reads 64 KB pieces until the end or a fault; the short last read is still fed before the stream
// test ends the loop.
ListCheck CheckWordListFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return {};
  WordListChecker checker;
  std::string buffer(64 * 1024, '\0');
  while (file && !checker.Failed()) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    checker.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(file.gcount())));
  }
  return checker.Finish();
}

// The same judgement as WordListChecker over the head, but without the length limits, and it
// returns at the first Binary or order fault.
ListCheck CheckWordListHead(std::string_view head) {
  constexpr std::size_t kLinesLookedAt = 50;
  bool formatMode = false;
  bool inWords = false;
  std::size_t wordLines = 0;
  std::size_t notWords = 0;
  std::size_t firstNotWord = 0;
  std::string previous;
  bool havePrevious = false;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < head.size() && wordLines < kLinesLookedAt) {
    ++lineNumber;
    std::size_t end = start;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
      ++end;
    const std::string_view line = head.substr(start, end - start);
    // Steps past CR LF as one line end, past any other single byte otherwise.
    start = end + (end + 1 < head.size() && head[end] == '\r' && head[end + 1] == '\n' ? 2 : 1);
    for (const char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
        return {ListFault::Binary, lineNumber};
    if (!inWords && startsWithFormat(line))
      formatMode = true;
    if (isHeaderLine(line))
      continue;
    inWords = true;
    ++wordLines;
    // A tab-separated line holds its word in the second field, format line
    // or not.
    std::string_view entry = entryOf(line, formatMode || line.find('\t') != line.npos);
    while (!entry.empty() && entry.front() == ' ')
      entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '$'))
      entry.remove_suffix(1);
    const bool word = !entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) {
      return LexCollation::BaseLetter(static_cast<unsigned char>(c)) != 0;
    });
    if (!word) {
      if (notWords++ == 0)
        firstNotWord = lineNumber;
      continue;
    }
    if (havePrevious && LexCollation::Compare(previous, entry) > 0)
      return {ListFault::OutOfOrder, lineNumber};
    previous = std::string(entry);
    havePrevious = true;
  }
  if (wordLines > 0 && notWords * 2 > wordLines)
    return {ListFault::NotWords, firstNotWord};
  return {};
}

} // namespace LexBuilder
