#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class HunspellDictionary;
class WordNetMorphology;

// Where a candidate came from, so a pane can say which form it shows.
enum class WordFormOrigin { Word, WordNetException, WordNetRule, HunspellStem };

struct WordForm {
  std::string text; // Windows-1252
  WordFormOrigin origin = WordFormOrigin::Word;
  bool operator==(const WordForm &) const = default;
};

struct WordFormsFolders {
  // Searched in order for NAME.aff and NAME.dic.
  std::vector<std::string> hunspell;
  // WordNet's exception lists and indexes; empty for none.
  std::string wordNet;

  // The caller's folders (vocalink.ini's DictdPath) before Debian's
  // /usr/share/hunspell, and Debian's /usr/share/wordnet.
  static WordFormsFolders standard(std::vector<std::string> extraHunspellFolders);
};

// The dictionary forms worth looking up for a word a user selected in
// running text, which is often inflected ("went", "corriendo", "Häuser"):
// the word itself, for English WordNet's base forms (exception lists, then
// suffix rules, each checked against the dictionary at hand), then
// Hunspell's stems; and Hunspell's spelling suggestions for a word it does
// not know. Languages are the catalogue's two-letter keys ("ES", "EN").
//
// A language's data is loaded once, on a worker thread: preload() starts it
// and returns at once, so a window can call it when the pair is chosen; the
// first query of a language that has not been preloaded waits for its
// loading. Every member may be called from any thread. A language without a
// Hunspell dictionary simply has no stems or suggestions.
class WordForms {
public:
  // Whether the dictionary at hand has a headword; called during
  // candidates(), on the caller's thread.
  using HeadwordCheck = std::function<bool(const std::string &cp1252Word)>;

  explicit WordForms(WordFormsFolders folders);
  // Waits for loads still running.
  ~WordForms();
  WordForms(const WordForms &) = delete;
  WordForms &operator=(const WordForms &) = delete;

  // Starts loading the language's data off the caller's thread; returns at
  // once. Loading twice is never done.
  void preload(std::string_view language);
  // While held, preload() only notes its languages, and releasing the hold
  // starts them: a program keeps the loading threads off the processors
  // until its first window is up, and a single command-line lookup, which
  // needs a language only for a word that is not a headword, never starts
  // them. A query loads its language at once, held or not.
  void HoldPreloads(bool hold);
  // True when the language's data is loaded (or known to be missing), so a
  // query will not wait.
  bool ready(std::string_view language) const;
  // Whether the folders hold a Hunspell dictionary for the language (looks
  // at the files, loads nothing).
  bool hasHunspell(std::string_view language) const;
  // The dictionary's file name ("es_ES"), once loaded; empty without one.
  std::string hunspellName(std::string_view language);

  // The candidates in order, the given word (trimmed) first, each once:
  // case variants count as one, spelt as the word's first letter is (so
  // "Häuser" gives "Haus" rather than "haus"). WordNet's forms are offered
  // only when `isHeadword` accepts them (an empty check accepts all);
  // Hunspell's stems are offered as they are.
  std::vector<WordForm> candidates(std::string_view word, std::string_view language,
                                   const HeadwordCheck &isHeadword = {});
  // The candidates of a word given in UTF-8, in UTF-8, as the command line
  // prints them: a word Windows-1252 can spell takes the path above, and
  // stems with letters it lacks follow; a word it cannot spell ("Łódź") is
  // no WordNet word, so Hunspell's stems alone follow it.
  std::vector<std::string> candidatesUtf8(std::string_view utf8Word, std::string_view language);
  // Hunspell's suggestions for a word in UTF-8, in UTF-8.
  std::vector<std::string> suggestionsUtf8(std::string_view utf8Word, std::string_view language);
  // Hunspell's stems alone, in its order; what "hunspell -s" prints.
  std::vector<std::string> stems(std::string_view word, std::string_view language);
  // Hunspell's suggestions, best first, for a word it does not know; none
  // for a known word or a language without a dictionary.
  std::vector<std::string> suggestions(std::string_view word, std::string_view language);

private:
  struct Language {
    std::shared_ptr<HunspellDictionary> hunspell;
    std::shared_ptr<WordNetMorphology> wordNet;
  };

  static std::shared_ptr<const Language> loadLanguage(const std::string &key,
                                                      const WordFormsFolders &folders);
  std::shared_future<std::shared_ptr<const Language>> start(std::string_view language);
  std::shared_ptr<const Language> loaded(std::string_view language);

  WordFormsFolders m_folders;
  mutable std::mutex m_mutex;
  std::map<std::string, std::shared_future<std::shared_ptr<const Language>>, std::less<>>
      m_languages;
  bool m_preloadsHeld = false;
  std::vector<std::string> m_heldPreloads;
};
