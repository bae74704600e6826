#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictd/DictEntry.h"
#include "dictd/DictdIndex.h"

class DictdData;

// Where one dictd-format database lies: its short name (the file name
// without ".index", as dictd's configuration names it) and its two files.
struct DictdFiles {
  std::string name;
  std::string indexPath;
  std::string dataPath;
};

// A result of the local reader: the value, or the reason this dictionary
// could not give it (the message names the file and the damage).
template <typename T> struct DictdResult {
  T value{};
  std::string error;
  bool ok() const { return error.empty(); }
};

// One local dictd-format dictionary, answering like Debian's dictd does over
// the same files: DEFINE gives every entry of a headword in index order with
// "\n" line ends, MATCH the headwords of "exact", "prefix" and "lev". Opening
// maps the two files and reads the index flags; the title, URL and alphabet
// are read on first use. A damaged file gives an error for that lookup; the
// object stays usable for the others. It keeps caches (recent chunks, the
// title), so one object serves one thread at a time.
class DictdDatabase {
public:
  ~DictdDatabase();
  DictdDatabase(const DictdDatabase &) = delete;
  DictdDatabase &operator=(const DictdDatabase &) = delete;

  // Opens both files; the error names a missing or unreadable one.
  static DictdResult<std::unique_ptr<DictdDatabase>> open(const DictdFiles &files);

  const std::string &name() const { return m_files.name; }
  const DictdFiles &files() const { return m_files; }
  // The "00-database-short" description ("WordNet (r) 3.0 (2006)"); the
  // name when the file has none.
  std::string title();
  // The "00-database-url" entry; empty when the file has none.
  std::string url();

  // The entries read hold at most `textBudget` bytes together (whole lines,
  // unless a first line alone is longer): the entry that passes it is cut,
  // the ones after it are left out, and `cut` (when given) is set.
  DictdResult<std::vector<DictDefinition>>
  define(std::string_view word, std::size_t textBudget = DictAnswerBudget::kTextBytes,
         bool *cut = nullptr);
  DictdResult<std::vector<DictMatch>> match(DictdStrategy strategy, std::string_view word);
  // Everything the panes need for one word: its entries and the "prefix"
  // and "lev" suggestions, within DictAnswerBudget (see DictAnswer::cut).
  DictdResult<DictAnswer> lookup(std::string_view word);
  // The entries of the headwords that are the word with a blank before it,
  // after it, or both ("hace " in FreeDict's Spanish-English, " ago" in its
  // English-French): dictd finds them only when asked with the blanks,
  // which nobody types or sees in a list of suggestions.
  DictdResult<std::vector<DictDefinition>>
  blankPaddedDefinitions(std::string_view word,
                         std::size_t textBudget = DictAnswerBudget::kTextBytes,
                         bool *cut = nullptr);
  // Whether either file on disk is no longer the one opened (replaced,
  // rewritten, cut short or removed): the owner opens the files again.
  bool changedOnDisk() const;

private:
  DictdDatabase() = default;
  // The text of a header entry with its name line and blanks removed.
  std::string headerText(std::string_view header, bool firstLineOnly);
  void loadAlphabet();

  DictdFiles m_files;
  std::unique_ptr<DictdIndex> m_index;
  std::unique_ptr<DictdData> m_data;
  std::string m_title;
  bool m_titleRead = false;
  bool m_alphabetRead = false;
};
