#include "dictd/DictdIndex.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <functional>
#include <locale.h>
#include <set>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// dictd reads its header entries under these names; the query is folded
// like any other, so "00-database-utf8" also finds "00databaseutf8".
constexpr std::string_view kAllCharsHeader = "00-database-allchars";
constexpr std::string_view kCaseSensitiveHeader = "00-database-case-sensitive";
constexpr std::string_view kUtf8Header = "00-database-utf8";

// The one locale whose character classes dictd uses for UTF-8 queries.
locale_t utf8Locale() {
  static const locale_t locale = [] {
    locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (made == static_cast<locale_t>(nullptr))
      made = ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return made;
  }();
  return locale;
}

// Strict UTF-8 decoding (no overlong forms, no surrogates); the length of
// the character at `text[i]`, 0 when the bytes are not UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t *code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  if (first < 0x80) {
    *code = first;
    return 1;
  }
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *code = value;
  return length;
}

void encodeUtf8(char32_t code, std::string *out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The byte classes of dictd in a UTF-8 locale: ASCII letters, digits and
// white space, and every byte of a multi-byte character.
bool isSpaceAlnum(unsigned char c) {
  if (c == '\t' || c == '\n')
    return false;
  return c >= 0x80 || std::isspace(c) || std::isalnum(c);
}

unsigned char foldByte(unsigned char c) {
  return c < 0x80 ? std::tolower(c) : c;
}

// dictd's rank of an ASCII byte in its "sort -df" table: byte order with
// the upper-case letters left out (they rank 0, before everything).
int asciiRank(unsigned char c) {
  if (c >= 'A' && c <= 'Z')
    return 0;
  if (c == 0)
    return 26;
  if (c <= 0x40)
    return c + 26;
  return c;
}

// The byte that follows `c` in that table (dictd's i2c(c2i(c) + 1)).
unsigned char nextRankedByte(unsigned char c) {
  const int next = asciiRank(c) + 1;
  if (next <= 26)
    return 0;
  if (next <= 90)
    return static_cast<unsigned char>(next - 26);
  return static_cast<unsigned char>(std::min(next, 255));
}

// The bytes dictd keeps a search bound for: blank, digits, the lower-case
// ASCII letters and every lead byte of a multi-byte character.
bool isRankedByte(unsigned char c) {
  return c == ' ' || std::isdigit(c) || std::islower(c) || c >= 0xC0;
}

bool isHeaderWord(std::string_view headword) {
  return headword.rfind("00-database", 0) == 0 || headword.rfind("00database", 0) == 0;
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

// dictd's offsets and lengths: big-endian base 64 digits. Ten digits hold
// 60 bits, far beyond any real file, so more are taken for damage.
bool decodeNumber(std::string_view digits, std::uint64_t *value) {
  if (digits.empty() || digits.size() > 10)
    return false;
  std::uint64_t result = 0;
  for (char c : digits) {
    const int digit = base64Digit(c);
    if (digit < 0)
      return false;
    result = result * 64 + static_cast<std::uint64_t>(digit);
  }
  *value = result;
  return true;
}

} // namespace

std::unique_ptr<DictdIndex> DictdIndex::open(const std::string &path, std::string *error) {
  std::unique_ptr<DictdIndex> index(new DictdIndex);
  if (!index->m_file.open(path, error))
    return nullptr;
  index->m_path = path;
  if (index->m_file.size() > kIndexSizeLimit) {
    *error = path + " is too large for a dictionary index (" +
             std::to_string(index->m_file.size()) + " bytes)";
    return nullptr;
  }
  if (!index->m_file.read(0, static_cast<std::size_t>(index->m_file.size()), &index->m_text, error))
    return nullptr;
  index->m_bytes = index->m_text;
  if (index->m_bytes.empty()) {
    *error = path + " is empty";
    return nullptr;
  }
  index->findLongLines();
  // The flags are looked up in the order dictd does, each search using the
  // flags found before it (allchars first, while every byte counts).
  index->m_allChars = true;
  index->m_byteOrder = true;
  index->m_allChars = index->hasHeader(kAllCharsHeader);
  index->m_byteOrder = true;
  index->m_caseSensitive = index->hasHeader(kCaseSensitiveHeader);
  index->m_byteOrder = index->m_allChars;
  index->m_utf8 = index->hasHeader(kUtf8Header);
  index->m_byteOrder = index->m_allChars || index->m_utf8;
  return index;
}

// The header lines sit at the top of the file; dictd finds them by reading
// forward from the first line until one sorts after the name.
bool DictdIndex::hasHeader(std::string_view name) const {
  const std::string word = normalise(name);
  for (std::size_t line = 0; line < m_bytes.size(); line = nextLine(line, m_bytes.size())) {
    const int result = compare(word, line);
    if (result == 0)
      return true;
    if (result != 1)
      return false;
  }
  return false;
}

std::string DictdIndex::normalise(std::string_view word) const {
  std::string out;
  const locale_t locale = utf8Locale();
  for (std::size_t i = 0; i < word.size();) {
    char32_t code = 0;
    const std::size_t length = decodeUtf8(word, i, &code);
    if (length == 0 || code == 0)
      return {};
    i += length;
    const auto wide = static_cast<wint_t>(code);
    const bool space = locale ? ::iswspace_l(wide, locale) : (code < 0x80 && std::isspace(code));
    const bool alnum = locale ? ::iswalnum_l(wide, locale) : (code < 0x80 && std::isalnum(code));
    if (space) {
      out += ' ';
    } else if (m_allChars || alnum) {
      if (!m_caseSensitive)
        code = locale ? static_cast<char32_t>(::towlower_l(wide, locale))
                      : (code < 0x80 ? static_cast<char32_t>(std::tolower(code)) : code);
      encodeUtf8(code, &out);
    }
  }
  return out;
}

int DictdIndex::compare(std::string_view word, std::size_t line) const {
  const std::size_t end = m_bytes.size();
  std::size_t w = 0;
  std::size_t p = line;
  const auto wordAt = [&](std::size_t k) { return static_cast<unsigned char>(word[k]); };
  const auto lineAt = [&](std::size_t k) { return static_cast<unsigned char>(m_bytes[k]); };
  const auto wordGoesOn = [&] { return w < word.size() && word[w] != '\t' && word[w] != '\n'; };
  const auto lineGoesOn = [&] { return p < end && m_bytes[p] != '\t' && m_bytes[p] != '\n'; };
  if (m_byteOrder) {
    while (wordGoesOn() && lineGoesOn()) {
      if (wordAt(w) != lineAt(p))
        return wordAt(w) < lineAt(p) ? -2 : 1;
      ++w;
      ++p;
    }
  } else {
    while (wordGoesOn() && lineGoesOn()) {
      if (!isSpaceAlnum(lineAt(p))) {
        p = skipIgnored(p);
        continue;
      }
      int c1 = wordAt(w);
      int c2 = lineAt(p);
      if (!m_caseSensitive) {
        c1 = foldByte(static_cast<unsigned char>(c1));
        c2 = foldByte(static_cast<unsigned char>(c2));
      }
      if (c1 != c2) {
        const int r1 = c1 < 0x80 ? asciiRank(static_cast<unsigned char>(c1)) : c1;
        const int r2 = c2 < 0x80 ? asciiRank(static_cast<unsigned char>(c2)) : c2;
        return r1 < r2 ? -2 : 1;
      }
      ++w;
      ++p;
    }
    p = skipIgnored(p);
  }
  if (wordGoesOn())
    return 1;
  if (lineGoesOn())
    return -1;
  return 0;
}

std::size_t DictdIndex::lineStart(std::size_t begin, std::size_t position) const {
  if (position <= begin)
    return position;
  const std::size_t from = position - begin > kLongStretch ? position - kLongStretch : begin;
  const void *newline = ::memrchr(m_bytes.data() + from, '\n', position - from);
  if (newline)
    return static_cast<std::size_t>(static_cast<const char *>(newline) - m_bytes.data()) + 1;
  if (from == begin)
    return begin;
  // No line end for a long stretch back: a long line, whose start is listed.
  const Stretch *line = stretchAt(m_longLines, position - 1);
  return line ? std::max(begin, line->begin) : begin;
}

std::size_t DictdIndex::nextLine(std::size_t position, std::size_t end) const {
  if (position >= end)
    return position;
  const std::size_t to = end - position > kLongStretch ? position + kLongStretch : end;
  const void *newline = std::memchr(m_bytes.data() + position, '\n', to - position);
  if (newline)
    return static_cast<std::size_t>(static_cast<const char *>(newline) - m_bytes.data()) + 1;
  if (to == end)
    return end;
  const Stretch *line = stretchAt(m_longLines, position);
  if (!line)
    return end;
  return line->end < end ? line->end + 1 : end;
}

// The listed stretch that holds `position`, if any.
const DictdIndex::Stretch *DictdIndex::stretchAt(const std::vector<Stretch> &stretches,
                                                 std::size_t position) const {
  auto after = std::upper_bound(
      stretches.begin(), stretches.end(), position,
      [](std::size_t value, const Stretch &stretch) { return value < stretch.begin; });
  if (after == stretches.begin())
    return nullptr;
  const Stretch &stretch = *std::prev(after);
  return position <= stretch.end ? &stretch : nullptr;
}

namespace {

bool isIgnored(unsigned char c) {
  return c != '\t' && c != '\n' && !isSpaceAlnum(c);
}

} // namespace

void DictdIndex::findLongLines() {
  const std::size_t size = m_bytes.size();
  const char *bytes = m_bytes.data();
  for (std::size_t line = 0; line < size;) {
    const void *newline = std::memchr(bytes + line, '\n', size - line);
    const std::size_t end =
        newline ? static_cast<std::size_t>(static_cast<const char *>(newline) - bytes) : size;
    if (end - line >= kLongStretch) {
      const void *tab = std::memchr(bytes + line, '\t', end - line);
      const std::size_t headword =
          tab ? static_cast<std::size_t>(static_cast<const char *>(tab) - bytes) : end;
      m_longLines.push_back({line, end, headword});
      for (std::size_t p = line; p < end;) {
        if (!isIgnored(static_cast<unsigned char>(bytes[p]))) {
          ++p;
          continue;
        }
        std::size_t q = p;
        while (q < end && isIgnored(static_cast<unsigned char>(bytes[q])))
          ++q;
        if (q - p >= kLongStretch)
          m_longIgnoredRuns.push_back({p, q, q});
        p = q;
      }
    }
    line = end + 1;
  }
}

std::size_t DictdIndex::skipIgnored(std::size_t position) const {
  const std::size_t size = m_bytes.size();
  const std::size_t to = size - position > kLongStretch ? position + kLongStretch : size;
  for (std::size_t p = position; p < to; ++p)
    if (!isIgnored(static_cast<unsigned char>(m_bytes[p])))
      return p;
  if (to == size)
    return size;
  const Stretch *run = stretchAt(m_longIgnoredRuns, position);
  return run ? run->end : to;
}

std::size_t DictdIndex::headwordEnd(std::size_t line) const {
  const std::size_t size = m_bytes.size();
  const std::size_t to = size - line > kLongStretch ? line + kLongStretch : size;
  for (std::size_t p = line; p < to; ++p)
    if (m_bytes[p] == '\t' || m_bytes[p] == '\n')
      return p;
  if (to == size)
    return size;
  const Stretch *long_ = stretchAt(m_longLines, line);
  return long_ ? long_->headwordEnd : to;
}

std::size_t DictdIndex::binarySearch(std::string_view word, std::size_t begin,
                                     std::size_t end) const {
  std::size_t probe = lineStart(begin, begin + (end - begin) / 2);
  while (begin < end) {
    if (compare(word, probe) <= 0) {
      end = probe;
    } else {
      begin = nextLine(probe, end);
    }
    probe = lineStart(begin, begin + (end - begin) / 2);
  }
  return begin;
}

// The first line that is not before the one-byte word `c`: a bound of
// dictd's narrowed search. Each is found once, on first need ("lev" asks for
// the same few hundreds of times).
std::size_t DictdIndex::firstLineOf(unsigned char c) const {
  std::size_t &bound = m_bounds[c];
  if (bound != npos)
    return bound;
  const std::size_t size = m_bytes.size();
  if (c == 255) {
    bound = size;
  } else if (!isRankedByte(c) && !(c >= 'A' && c <= 'Z')) {
    bound = 0;
  } else {
    const char one = static_cast<char>(std::tolower(c));
    bound = binarySearch(std::string_view(&one, 1), 0, size);
  }
  return bound;
}

// dictd narrows the binary search to the lines whose first byte lies between
// the query's first byte and the next one in its table; those bounds are
// themselves binary searches for one-byte words.
std::size_t DictdIndex::searchStart(std::string_view word) const {
  const std::size_t size = m_bytes.size();
  const auto first = static_cast<unsigned char>(word.empty() ? 0 : word[0]);
  const unsigned char last = nextRankedByte(first);
  std::size_t begin = firstLineOf(first);
  std::size_t end = last == 255 || first == 255 ? size : firstLineOf(last);
  if (end < begin)
    end = size;
  return binarySearch(word, begin, end);
}

std::size_t DictdIndex::find(std::string_view word, std::string *error) const {
  return findFrom(word, searchStart(word), error);
}

std::size_t DictdIndex::findFrom(std::string_view word, std::size_t start,
                                 std::string *error) const {
  const std::size_t size = m_bytes.size();
  // A binary search in an unsorted file finds nothing or the wrong lines;
  // the lines around where it ended show the disorder.
  if (start > 0 && start < size && !checkOrder(lineStart(0, start - 1), start, error))
    return npos;
  if (start < size) {
    const std::size_t next = nextLine(start, size);
    if (next < size && !checkOrder(start, next, error))
      return npos;
  }
  for (std::size_t line = start; line < size; line = nextLine(line, size)) {
    const int result = compare(word, line);
    if (result == -2)
      return npos;
    if (result == -1 || result == 0)
      return line;
  }
  return npos;
}

std::string_view DictdIndex::headwordAt(std::size_t line) const {
  return m_bytes.substr(line, headwordEnd(line) - line);
}

bool DictdIndex::parseLine(std::size_t line, DictdIndexEntry *entry, std::string *error) const {
  std::size_t end = line;
  while (end < m_bytes.size() && m_bytes[end] != '\n')
    ++end;
  const std::string_view text = m_bytes.substr(line, end - line);
  std::vector<std::string_view> columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', start);
    columns.push_back(text.substr(start, tab == npos ? npos : tab - start));
    if (tab == npos)
      break;
    start = tab + 1;
  }
  if ((columns.size() != 3 && columns.size() != 4) || !decodeNumber(columns[1], &entry->offset) ||
      !decodeNumber(columns[2], &entry->length)) {
    *error = m_path + ": damaged index line \"" + std::string(text.substr(0, 60)) + "\"";
    return false;
  }
  entry->headword = std::string(columns.size() == 4 ? columns[3] : columns[0]);
  return true;
}

bool DictdIndex::checkOrder(std::size_t before, std::size_t after, std::string *error) const {
  const std::string_view first = headwordAt(before);
  const std::string_view second = headwordAt(after);
  if (isHeaderWord(first) || isHeaderWord(second))
    return true;
  bool inOrder = true;
  if (m_byteOrder) {
    inOrder = first <= second;
  } else {
    // "sort -df": only letters, digits and blanks count, case folded. The
    // two are compared where they lie, without copies: a headword may be
    // megabytes long.
    const std::size_t firstEnd = before + first.size();
    const std::size_t secondEnd = after + second.size();
    std::size_t a = std::min(skipIgnored(before), firstEnd);
    std::size_t b = std::min(skipIgnored(after), secondEnd);
    const auto folded = [&](std::size_t k) {
      const auto c = static_cast<unsigned char>(m_bytes[k]);
      return m_caseSensitive ? c : foldByte(c);
    };
    while (a < firstEnd && b < secondEnd && folded(a) == folded(b)) {
      a = std::min(skipIgnored(a + 1), firstEnd);
      b = std::min(skipIgnored(b + 1), secondEnd);
    }
    if (a == firstEnd)
      inOrder = true;
    else if (b == secondEnd)
      inOrder = false;
    else
      inOrder = folded(a) < folded(b);
  }
  if (!inOrder)
    *error = m_path + " is not sorted: \"" + std::string(first.substr(0, 40)) +
             "\" comes before \"" + std::string(second.substr(0, 40)) + "\"";
  return inOrder;
}

DictdIndexResult DictdIndex::define(std::string_view word) const {
  // dictd searches for an empty query (some files hold an empty headword)
  // but not for one that folding emptied.
  const std::string normalised = normalise(word);
  if (normalised.empty() && !word.empty())
    return {};
  return exact(normalised, false, kDefinitionLimit);
}

DictdIndexResult DictdIndex::match(DictdStrategy strategy, std::string_view word) const {
  const std::string normalised = normalise(word);
  if (normalised.empty() && !word.empty())
    return {};
  switch (strategy) {
  case DictdStrategy::Exact: return exact(normalised, true, kMatchLimit);
  case DictdStrategy::Prefix: return prefix(normalised);
  case DictdStrategy::Levenshtein: return levenshtein(normalised);
  }
  return {};
}

DictdIndexResult DictdIndex::exact(std::string_view normalised, bool unique,
                                   std::size_t limit) const {
  DictdIndexResult result;
  const std::size_t size = m_bytes.size();
  const std::size_t first = find(normalised, &result.error);
  if (first == npos)
    return result;
  std::size_t previous = npos;
  std::size_t counted = 0;
  for (std::size_t line = first; line < size; line = nextLine(line, size)) {
    if (compare(normalised, line) != 0)
      break;
    ++counted;
    if (!unique || previous == npos || headwordAt(previous) != headwordAt(line)) {
      DictdIndexEntry entry;
      if (!parseLine(line, &entry, &result.error)) {
        result.entries.clear();
        return result;
      }
      previous = line;
      result.entries.push_back(std::move(entry));
    }
    if (counted >= limit)
      break;
  }
  return result;
}

DictdIndexResult DictdIndex::prefix(std::string_view normalised) const {
  DictdIndexResult result;
  const std::size_t size = m_bytes.size();
  const std::size_t first = find(normalised, &result.error);
  if (first == npos)
    return result;
  std::size_t previous = npos;
  std::size_t before = npos;
  std::size_t counted = 0;
  for (std::size_t line = first; line < size; line = nextLine(line, size)) {
    const int order = compare(normalised, line);
    if (order != -1 && order != 0)
      break;
    if (before != npos && !checkOrder(before, line, &result.error)) {
      result.entries.clear();
      return result;
    }
    before = line;
    // dictd stops after the limit's worth of lines and only then drops
    // the repeated headwords, so a headword's later lines count too.
    ++counted;
    if (previous == npos || headwordAt(previous) != headwordAt(line)) {
      DictdIndexEntry entry;
      if (!parseLine(line, &entry, &result.error)) {
        result.entries.clear();
        return result;
      }
      previous = line;
      result.entries.push_back(std::move(entry));
    }
    if (counted >= kMatchLimit)
      break;
  }
  return result;
}

// The alphabet the "lev" strategy tries: the file's own
// "00-database-alphabet" is in the data file, so the database hands it in
// through setAlphabet(); without one dictd uses the lower-case ASCII letters
// (and, for files that are not UTF-8, every byte from 0xC0 up).
std::string DictdIndex::alphabet() const {
  if (!m_alphabet.empty())
    return m_alphabet;
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  if (!m_utf8)
    for (int c = 0xC0; c <= 0xFF; ++c)
      letters += static_cast<char>(c);
  return letters;
}

// Which bytes follow `prefix` in the lines that start with it, and where
// each byte's lines lie, found by jumping from one group of lines to the
// next (a binary search each) rather than reading them all. Only for
// byte-ordered files whose stretch is sorted; "lev" uses it to skip letters
// that no headword has there, and to search a candidate among the lines
// that share its start rather than among all of its first letter's.
DictdIndex::NextBytes DictdIndex::bytesAfter(std::string_view prefix) const {
  NextBytes bytes;
  bytes.grouped = true;
  const std::size_t size = m_bytes.size();
  const auto startsWith = [&](std::string_view p, std::size_t line) {
    const int order = compare(p, line);
    return order == -1 || order == 0;
  };
  // The first line in [begin, end) that does not start with `p`, given
  // that those that do come first.
  const auto endOfGroup = [&](std::string_view p, std::size_t begin, std::size_t end) {
    while (begin < end) {
      const std::size_t probe = lineStart(begin, begin + (end - begin) / 2);
      if (startsWith(p, probe))
        begin = nextLine(probe, end);
      else
        end = probe;
    }
    return begin;
  };
  // The same for a group that starts at `line` (which starts with `p`):
  // most groups are a few lines long, so the search first strides forward
  // from there, doubling the stride, and reads the lines nearby rather than
  // lines all over the file.
  const auto endOfGroupFrom = [&](std::string_view p, std::size_t line, std::size_t end) {
    std::size_t inside = line;
    std::size_t stride = 256;
    for (;;) {
      if (end - inside <= stride)
        return endOfGroup(p, nextLine(inside, end), end);
      const std::size_t probe = lineStart(inside, inside + stride);
      if (probe <= inside) {
        stride *= 2;
        continue;
      }
      if (!startsWith(p, probe))
        return endOfGroup(p, nextLine(inside, probe), probe);
      inside = probe;
      stride *= 2;
    }
  };
  std::size_t line = searchStart(prefix);
  if (line >= size || !startsWith(prefix, line))
    return bytes;
  const std::size_t end = endOfGroupFrom(prefix, line, size);
  std::string group(prefix);
  group += '\0';
  while (line < end) {
    const std::size_t at = line + prefix.size();
    const auto next = static_cast<unsigned char>(at < size ? m_bytes[at] : '\n');
    if (next == '\t' || next == '\n') {
      line = nextLine(line, end);
      continue;
    }
    group.back() = static_cast<char>(next);
    const std::size_t after = endOfGroupFrom(group, line, end);
    if (!bytes.present[next]) {
      bytes.present[next] = true;
      bytes.begin[next] = line;
      bytes.end[next] = after > line ? after : nextLine(line, end);
    } else {
      // Not sorted here: the byte's lines are not one group.
      bytes.grouped = false;
    }
    line = after > line ? after : nextLine(line, end);
  }
  return bytes;
}

namespace {

constexpr std::size_t kFilterBitsPerHeadword = 16;

// A blocked Bloom filter: a headword sets four bits of one 64-bit word, so
// a query reads one word (about 1% false positives at this size).
struct FilterSlot {
  std::size_t word;
  std::uint64_t bits;
};

FilterSlot filterSlot(std::string_view headword, std::size_t wordCount) {
  const std::uint64_t hash = std::hash<std::string_view>{}(headword);
  std::uint64_t bits = 0;
  for (int shift = 40; shift < 64; shift += 6)
    bits |= std::uint64_t{1} << ((hash >> shift) & 63);
  return {static_cast<std::size_t>(hash & (wordCount - 1)), bits};
}

} // namespace

void DictdIndex::makeHeadwordFilter() const {
  std::size_t lines = 0;
  for (const char c : m_bytes)
    lines += c == '\n';
  std::size_t wordCount = 16;
  while (wordCount * 64 < (lines + 1) * kFilterBitsPerHeadword)
    wordCount *= 2;
  m_headwordFilter.assign(wordCount, 0);
  m_headwordBytes.fill(false);
  const std::size_t size = m_bytes.size();
  for (std::size_t line = 0; line < size; line = nextLine(line, size)) {
    const std::string_view headword = headwordAt(line);
    const FilterSlot slot = filterSlot(headword, wordCount);
    m_headwordFilter[slot.word] |= slot.bits;
    for (const char c : headword)
      m_headwordBytes[static_cast<unsigned char>(c)] = true;
  }
}

// False only for a word that is the headword of no line (as compare() sees
// the two in a byte-ordered file: equal bytes up to a tab or line end).
bool DictdIndex::mayBeHeadword(std::string_view word) const {
  if (m_headwordFilter.empty())
    return true;
  word = word.substr(0, std::min(word.find('\t'), word.find('\n')));
  const FilterSlot slot = filterSlot(word, m_headwordFilter.size());
  return (m_headwordFilter[slot.word] & slot.bits) == slot.bits;
}

// Candidates at Levenshtein distance one, tried in dictd's order, each
// looked up exactly; the first line of each found candidate is kept.
DictdIndexResult DictdIndex::levenshtein(std::string_view word) const {
  DictdIndexResult result;
  // Every candidate is a search, so the work grows with the word times the
  // alphabet: a damaged alphabet entry or an absurd query must not turn
  // one lookup into minutes.
  if (word.size() > kLevenshteinWordLimit)
    return result;
  std::set<std::string> tried;
  const std::string letters = alphabet().substr(0, kAlphabetLimit);
  if (m_byteOrder && ++m_levenshteinSearches == 2)
    makeHeadwordFilter();
  bool full = false;
  // Skipping a letter that no headword has after the candidate's common
  // start changes nothing but the time: its candidates would not be found.
  // That needs byte order; the "sort -df" files try every letter, and so do
  // the first positions, where the whole file would be the group.
  const auto letterFilter = [&](std::string_view head) {
    NextBytes all;
    all.present.fill(true);
    if (!m_byteOrder)
      return all;
    // With the headword filter a candidate costs less than finding which
    // letters to try there; a byte that no headword holds is tried nowhere.
    if (!head.empty() && m_headwordFilter.empty())
      return bytesAfter(head);
    if (!head.empty()) {
      all.present = m_headwordBytes;
      return all;
    }
    // At the first position the bounds tell which first bytes exist; the
    // others keep dictd's own search.
    for (int c = 0; c < 256; ++c) {
      const auto byte = static_cast<unsigned char>(c);
      if (isRankedByte(byte) && byte != 255) {
        const std::size_t line = firstLineOf(byte);
        all.present[byte] =
            line < m_bytes.size() && static_cast<unsigned char>(m_bytes[line]) == byte;
      }
    }
    return all;
  };
  // A candidate that starts with a head and then `byte` is searched among
  // the lines that start so (where a search of its whole first letter's
  // lines ends too, in a sorted file).
  const auto check = [&](const std::string &candidate, const NextBytes *groups = nullptr,
                         unsigned char byte = 0) {
    if (full || !result.error.empty() || !mayBeHeadword(candidate))
      return;
    const std::size_t line =
        groups && groups->grouped
            ? findFrom(candidate, binarySearch(candidate, groups->begin[byte], groups->end[byte]),
                       &result.error)
            : find(candidate, &result.error);
    if (line == npos || compare(candidate, line) != 0 || !tried.insert(candidate).second)
      return;
    DictdIndexEntry entry;
    if (!parseLine(line, &entry, &result.error))
      return;
    result.entries.push_back(std::move(entry));
    full = result.entries.size() >= kMatchLimit;
  };

  if (m_utf8) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < word.size();) {
      char32_t code = 0;
      const std::size_t length = std::max<std::size_t>(1, decodeUtf8(word, i, &code));
      chars.emplace_back(word.substr(i, length));
      i += length;
    }
    std::vector<std::string> alphabetChars;
    for (std::size_t i = 0; i < letters.size();) {
      char32_t code = 0;
      const std::size_t length = decodeUtf8(letters, i, &code);
      if (length == 0) {
        ++i;
        continue;
      }
      alphabetChars.emplace_back(letters.substr(i, length));
      i += length;
    }
    const auto join = [&](std::size_t from, std::size_t to) {
      std::string out;
      for (std::size_t k = from; k < to && k < chars.size(); ++k)
        out += chars[k];
      return out;
    };
    const std::size_t length = chars.size();
    for (std::size_t i = 1; i < length; ++i)
      check(join(0, i - 1) + chars[i] + chars[i - 1] + join(i + 1, length));
    for (const std::string &letter : alphabetChars)
      check(std::string(word) + letter);
    for (std::size_t i = 0; i < length; ++i) {
      const std::string head = join(0, i);
      check(head + join(i + 1, length));
      const NextBytes present = letterFilter(head);
      for (const std::string &letter : alphabetChars) {
        const auto byte = static_cast<unsigned char>(letter[0]);
        if (!present.present[byte])
          continue;
        check(head + letter + join(i, length), &present, byte);
        check(head + letter + join(i + 1, length), &present, byte);
      }
    }
  } else {
    const std::string text(word);
    const std::size_t length = text.size();
    // Insertions after position i and substitutions at i + 1 share a start.
    std::vector<NextBytes> filters;
    for (std::size_t k = 0; k <= length; ++k)
      filters.push_back(letterFilter(text.substr(0, k)));
    for (std::size_t i = 0; i < length; ++i)
      check(text.substr(0, i) + text.substr(i + 1));
    for (std::size_t i = 1; i < length; ++i) {
      std::string swapped = text;
      std::swap(swapped[i - 1], swapped[i]);
      check(swapped);
    }
    for (std::size_t i = 0; i < length; ++i) {
      const NextBytes &present = filters[i + 1];
      for (char letter : letters)
        if (present.present[static_cast<unsigned char>(letter)])
          check(text.substr(0, i + 1) + letter + text.substr(i + 1), &present,
                static_cast<unsigned char>(letter));
    }
    for (char letter : letters)
      if (filters[0].present[static_cast<unsigned char>(letter)])
        check(letter + text);
    for (std::size_t i = 0; i < length; ++i) {
      const NextBytes &present = filters[i];
      for (char letter : letters)
        if (text[i] != letter && present.present[static_cast<unsigned char>(letter)]) {
          std::string changed = text;
          changed[i] = letter;
          check(changed, &present, static_cast<unsigned char>(letter));
        }
    }
  }
  if (!result.error.empty())
    result.entries.clear();
  return result;
}
