#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/DictionaryEncoding.h"

class Hunspell;

// Where one Hunspell dictionary lies: its name ("es_ES") and its two files.
struct HunspellFiles {
  std::string name;
  std::string affPath;
  std::string dicPath;
};

// Finds Hunspell dictionaries for the catalogue's two-letter language keys.
// The folders are searched in order, the caller's own first (the folders of
// vocalink.ini's DictdPath), then Debian's /usr/share/hunspell, and for each
// folder the language's dictionary names in order of preference; the first
// NAME.aff with NAME.dic wins.
class HunspellLocator {
public:
  static constexpr const char *kSystemFolder = "/usr/share/hunspell";

  explicit HunspellLocator(std::vector<std::string> folders);
  // `extraFolders`, then the system folder.
  static HunspellLocator withSystemFolder(std::vector<std::string> extraFolders);

  const std::vector<std::string> &folders() const { return m_folders; }

  // The dictionary names that serve a language key (upper or lower case):
  // "ES" gives es_ES then es. An unknown key gives none.
  static std::vector<std::string> dictionaryNames(std::string_view languageKey);

  std::optional<HunspellFiles> find(std::string_view languageKey) const;

private:
  std::vector<std::string> m_folders;
};

// One loaded Hunspell dictionary, spoken to in Windows-1252 words. Loading
// reads both files whole (tens of milliseconds for the larger ones), so it
// is done once per language. Hunspell's objects keep working buffers, so
// every call is serialised here and one object may serve several threads.
class HunspellDictionary {
public:
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary &) = delete;
  HunspellDictionary &operator=(const HunspellDictionary &) = delete;

  // nullptr when a file is missing or unreadable, or its character set is
  // one the system cannot convert.
  static std::unique_ptr<HunspellDictionary> load(const HunspellFiles &files);

  const HunspellFiles &files() const { return m_files; }
  const DictionaryEncoding &encoding() const { return m_encoding; }

  // Whether the dictionary accepts the word as spelt.
  bool knows(std::string_view cp1252Word);
  // The stems Hunspell's morphological analysis gives, in its order (Debian's
  // "hunspell -s" prints the same); stems with letters Windows-1252 lacks are
  // left out. A word Hunspell does not know has none.
  std::vector<std::string> stems(std::string_view cp1252Word);
  // Spelling suggestions, best first; none for a word the dictionary knows.
  std::vector<std::string> suggestions(std::string_view cp1252Word);
  // The same two for a word in UTF-8, with answers in UTF-8: what the
  // command line prints, where a word may hold letters Windows-1252 lacks.
  std::vector<std::string> stemsUtf8(std::string_view utf8Word);
  std::vector<std::string> suggestionsUtf8(std::string_view utf8Word);

  // Hunspell refuses longer words; longer input, and input holding a control
  // character (a NUL would cut the word short), is not looked at.
  static constexpr std::size_t kMaxWordBytes = 100;

private:
  HunspellDictionary(HunspellFiles files, DictionaryEncoding encoding,
                     std::unique_ptr<Hunspell> hunspell);
  enum class Text { Cp1252, Utf8 };
  std::optional<std::string> encode(std::string_view word, Text text) const;
  std::vector<std::string> decodeAll(const std::vector<std::string> &words, Text text) const;
  std::vector<std::string> stemsOf(std::string_view word, Text text);
  std::vector<std::string> suggestionsOf(std::string_view word, Text text);

  HunspellFiles m_files;
  DictionaryEncoding m_encoding;
  std::unique_ptr<Hunspell> m_hunspell;
  std::mutex m_mutex;
};
