#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictd/DictEntry.h"
#include "dictd/DictdDatabase.h"
#include "dictd/DictdIndex.h"
#include "stardict/StarDictIndex.h"
#include "stardict/StarDictInfo.h"

class DictdData;
class DictdFile;

// Where one StarDict dictionary lies: its name (the .ifo's file name without
// ".ifo") and its files; `synonymsPath` is empty when it has no .syn.
struct StarDictFiles {
  std::string name;
  std::string infoPath;
  std::string indexPath; // NAME.idx or NAME.idx.gz
  std::string dataPath;  // NAME.dict.dz or NAME.dict
  std::string synonymsPath;
};

// One StarDict dictionary on this machine, answering in the shapes of the
// dictd reader (DictEntry.h) so that the panes, the command line and the
// session treat both alike. Opening reads the .ifo, the .idx and the .syn
// whole (they are small next to the data) and opens the data file, which is
// read per entry through the dictd reader's dictzip random access. A word
// finds every item whose headword equals it but for the case of ASCII
// letters, then the items its synonyms lead to, each entry once; the same
// per-lookup budget as the dictd reader's holds. A damaged file gives a
// message for the lookup (or for the opening), never a crash; one object
// serves one thread at a time.
class StarDictDatabase {
public:
  ~StarDictDatabase();
  StarDictDatabase(const StarDictDatabase &) = delete;
  StarDictDatabase &operator=(const StarDictDatabase &) = delete;

  static DictdResult<std::unique_ptr<StarDictDatabase>> open(const StarDictFiles &files);

  const StarDictFiles &files() const { return m_files; }
  const StarDictInfo &info() const { return m_info; }
  // The bookname; the file name when the .ifo has none.
  std::string title() const;
  // The .ifo's website; empty when it names none.
  std::string url() const { return m_info.website; }

  DictdResult<std::vector<DictDefinition>>
  define(std::string_view word, std::size_t textBudget = DictAnswerBudget::kTextBytes,
         bool *cut = nullptr);
  // The headwords (and synonyms) that "exact", "prefix" and "lev" find, as
  // dictd's strategies do: each once, in index order.
  DictdResult<std::vector<DictMatch>> match(DictdStrategy strategy, std::string_view word);
  // Entries and suggestions, within DictAnswerBudget.
  DictdResult<DictAnswer> lookup(std::string_view word);
  bool changedOnDisk() const;

private:
  StarDictDatabase() = default;
  std::vector<std::string_view> levenshteinMatches(std::string_view word);
  // The letters of the headwords and synonyms (ASCII folded), made at the
  // second "lev" search; false when there are too many to try.
  bool makeAlphabet();

  StarDictFiles m_files;
  StarDictInfo m_info;
  std::optional<StarDictIndex> m_index;
  std::optional<StarDictIndex> m_synonyms;
  std::unique_ptr<DictdFile> m_infoFile;
  std::unique_ptr<DictdFile> m_indexFile;
  std::unique_ptr<DictdFile> m_synonymsFile;
  std::unique_ptr<DictdData> m_data;
  std::u32string m_alphabet;
  bool m_alphabetMade = false;
  std::size_t m_levenshteinSearches = 0;
};

// The title of the dictionary whose .ifo is at `infoPath` (its bookname),
// and its "lang=" value; nullopt when the file is no readable .ifo.
std::optional<StarDictInfo> ReadStarDictInfo(const std::string &infoPath, std::string *error);
