#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictd/DictdFile.h"

// The MATCH strategies the local reader offers (RFC 2229 section 3.3).
enum class DictdStrategy { Exact, Prefix, Levenshtein };

// One line of a dictd .index file: the headword, where its text lies in the
// data file, and the headword to show (the fourth column when there is one).
struct DictdIndexEntry {
  std::string headword;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// What a search of the index found; `error` is set (and `entries` empty)
// when the file turned out to be damaged where the search looked.
struct DictdIndexResult {
  std::vector<DictdIndexEntry> entries;
  std::string error;
  bool ok() const { return error.empty(); }
};

// A dictd .index file, read into memory when opened (so that a file cut
// short or replaced later cannot change what the searches see) and searched
// there by binary search.
// The rules follow Debian's dictd running in a UTF-8 locale, so that the
// reader finds the same lines in the same order: the query is folded to
// lower case and, unless the file carries "00-database-allchars", stripped
// of everything but letters, digits and spaces; files flagged
// "00-database-utf8" or "00-database-allchars" are then compared byte by
// byte, others in "sort -df" order (ignoring punctuation, case folded).
// The flags are read when the file is opened, by the same searches.
class DictdIndex {
public:
  // dictd's default answer limits (limit_definitions, limit_matches).
  static constexpr std::size_t kDefinitionLimit = 200;
  static constexpr std::size_t kMatchLimit = 2000;
  // Bounds of the "lev" search (no real word or alphabet comes near them).
  static constexpr std::size_t kLevenshteinWordLimit = 256;
  static constexpr std::size_t kAlphabetLimit = 1024;
  // Far beyond the index of any real dictionary (WordNet's is 3 MB).
  static constexpr std::uint64_t kIndexSizeLimit = std::uint64_t{512} * 1024 * 1024;

  // Maps `path` and reads its flags; nullptr and `error` when it cannot.
  static std::unique_ptr<DictdIndex> open(const std::string &path, std::string *error);

  bool isUtf8() const { return m_utf8; }
  bool isAllChars() const { return m_allChars; }
  bool isCaseSensitive() const { return m_caseSensitive; }
  // Whether the file on disk is no longer the one read.
  bool changedOnDisk() const { return m_file.changedOnDisk(); }

  // Every line of the headword (as DEFINE), in index order.
  DictdIndexResult define(std::string_view word) const;
  // The headwords a MATCH strategy finds, in dictd's order, each once.
  DictdIndexResult match(DictdStrategy strategy, std::string_view word) const;
  // The letters "lev" tries, from the database's "00-database-alphabet"
  // entry (which lives in the data file); empty for dictd's default.
  void setAlphabet(std::string alphabet) { m_alphabet = std::move(alphabet); }
  // The query as the index compares it: case folded, and stripped to
  // letters, digits and spaces unless the file is "allchars". Empty when
  // `word` is not valid UTF-8.
  std::string normalise(std::string_view word) const;

private:
  DictdIndex() = default;
  static std::array<std::size_t, 256> makeUnknownBounds() {
    std::array<std::size_t, 256> bounds{};
    bounds.fill(std::string_view::npos);
    return bounds;
  }

  // dictd's comparison of a (normalised) word with the line at `line`:
  // -2 word sorts before the line, -1 word is a prefix of its headword,
  // 0 equal, 1 word sorts after it.
  int compare(std::string_view word, std::size_t line) const;
  std::size_t lineStart(std::size_t begin, std::size_t position) const;
  std::size_t nextLine(std::size_t position, std::size_t end) const;
  std::size_t binarySearch(std::string_view word, std::size_t begin, std::size_t end) const;
  std::size_t firstLineOf(unsigned char c) const;
  std::size_t searchStart(std::string_view word) const;
  // The first line that equals or starts with `word`; npos when there is
  // none, or (with `error`) when the file is not sorted there.
  std::size_t find(std::string_view word, std::string *error) const;
  // The same from where a binary search for the word ended.
  std::size_t findFrom(std::string_view word, std::size_t start, std::string *error) const;
  std::string_view headwordAt(std::size_t line) const;
  bool parseLine(std::size_t line, DictdIndexEntry *entry, std::string *error) const;
  bool checkOrder(std::size_t before, std::size_t after, std::string *error) const;
  DictdIndexResult exact(std::string_view normalised, bool unique, std::size_t limit) const;
  DictdIndexResult prefix(std::string_view normalised) const;
  DictdIndexResult levenshtein(std::string_view normalised) const;
  std::string alphabet() const;
  // The lines that start with a prefix, by the byte that follows it: which
  // bytes do, and where each byte's lines begin and end (npos when the
  // groups are not known, and every byte counts as present).
  struct NextBytes {
    std::array<bool, 256> present{};
    std::array<std::size_t, 256> begin{};
    std::array<std::size_t, 256> end{};
    bool grouped = false;
  };
  NextBytes bytesAfter(std::string_view prefix) const;
  bool hasHeader(std::string_view name) const;
  // The first position from `position` on that ends the line's headword or
  // is a byte that "sort -df" order compares (a letter, digit or blank).
  std::size_t skipIgnored(std::size_t position) const;
  // Where the headword of the line at `line` ends (its tab or line end).
  std::size_t headwordEnd(std::size_t line) const;
  void findLongLines();

  // Lines and runs of ignored bytes this long or longer are listed when the
  // file is opened, so that finding a line's start or end, or skipping its
  // punctuation, never walks a crafted line of megabytes again: a binary
  // search that lands in one, and every "lev" candidate does, looks it up.
  static constexpr std::size_t kLongStretch = 4096;
  struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0; // the line end (or the run's end), exclusive
    std::size_t headwordEnd = 0;
  };
  const Stretch *stretchAt(const std::vector<Stretch> &stretches, std::size_t position) const;

  DictdFile m_file;
  std::vector<Stretch> m_longLines;
  std::vector<Stretch> m_longIgnoredRuns;
  std::string m_text;
  std::string_view m_bytes;
  std::string m_path;
  std::string m_alphabet;
  bool m_utf8 = false;
  bool m_allChars = false;
  bool m_caseSensitive = false;
  // Whether compare() works byte by byte (allchars or UTF-8 files).
  bool m_byteOrder = false;
  // Where the lines of each first byte begin, found on first use (npos
  // until then); searchStart() narrows every search to them.
  mutable std::array<std::size_t, 256> m_bounds = makeUnknownBounds();
  // A Bloom filter of the headwords (byte-ordered files only), made at the
  // second "lev" search of this opening: "lev" looks up some hundreds of
  // candidates, nearly all of them no headword, and the filter rules most of
  // them out without a search. A single lookup (the command line's) does
  // without it.
  bool mayBeHeadword(std::string_view word) const;
  void makeHeadwordFilter() const;
  mutable std::vector<std::uint64_t> m_headwordFilter;
  // The bytes that occur in some headword (with the filter).
  mutable std::array<bool, 256> m_headwordBytes{};
  mutable std::size_t m_levenshteinSearches = 0;
};
