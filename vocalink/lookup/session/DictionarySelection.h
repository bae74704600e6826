#pragma once

#include <string>
#include <vector>

struct CatalogueData;
struct clsWebPageOptions;

// Source, destination and dictionary of the lookup, kept consistent with the
// catalogue: each language box lists every language, those the other box's
// language reaches being allowed; choosing a language in one box refills the
// other with what it reaches (keeping that box's language when allowed, else
// its first allowed one), and a complete pair loads its dictionaries with the
// first one chosen. Plain data: a window shows the boxes from it and passes
// the user's choices in. Also the recent words of the word box.
class DictionarySelection {
public:
  // One language box: whether each language of the list is allowed, and the
  // chosen index (-1: none). An index is one of the catalogue's language list.
  struct LanguageBox {
    std::vector<bool> Allowed;
    int Chosen = -1;
    bool Filled = false;
  };

  // What a change of the selection did beyond the boxes.
  struct Change {
    bool DictionaryChosen = false; // a dictionary was chosen (again)
    bool PairWithoutDictionaries = false;
  };

  // The catalogue must outlive the selection.
  explicit DictionarySelection(const CatalogueData &catalogue);

  // The user's choices, as the boxes report them (nothing happens when the
  // index is already chosen).
  Change ChooseSource(int index);
  Change ChooseDestination(int index);
  Change ChooseDictionary(int index);
  // Selects a pair by its language keys; an empty key keeps its box's choice
  // when the other key allows it.
  Change SetSourceDestination(const std::string &src, const std::string &dest);
  // Source and destination change places; the dictionary at the same place
  // in the new pair's list is chosen when there is one.
  Change SwitchDirection();

  const LanguageBox &Sources() const { return m_source; }
  const LanguageBox &Destinations() const { return m_destination; }
  // The key of the box's chosen language, empty when none.
  std::string SourceKey() const { return keyOf(m_source); }
  std::string DestinationKey() const { return keyOf(m_destination); }
  // The pair the boxes show (four letters once both have a language).
  const std::string &CurrentPair() const { return m_currentPair; }
  // The pair whose dictionaries are listed.
  const std::string &LoadedPair() const { return m_loadedPair; }
  // The listed dictionaries (the loaded pair's), and the chosen one's index.
  const std::vector<clsWebPageOptions> &Dictionaries() const;
  int DictionaryIndex() const { return m_dictionaryIndex; }
  // The dictionary lookups use: the last one chosen (it stays when a pair
  // without dictionaries is shown).
  const clsWebPageOptions *CurrentDictionary() const { return m_current; }
  // Whether a lookup can be asked for: the listed pair has dictionaries.
  bool CanSearch() const { return m_canSearch; }

  // Uses the record for lookups without touching the boxes; its pair (the
  // first four letters of its key) gives the listed dictionaries. The record
  // must outlive the selection.
  void UseDictionary(const clsWebPageOptions &record);

  // The recent words, newest first (at most 21).
  const std::vector<std::string> &History() const { return m_history; }
  // Puts a word into the history unless it is there already; a full history
  // drops its oldest word.
  void RecordHistory(const std::string &word);

private:
  std::string keyOf(const LanguageBox &box) const;
  void fill(LanguageBox &box, const std::vector<std::string> *allowed, std::string selectKey,
            Change &change);
  void choose(LanguageBox &box, int index, Change &change);
  void sourceChosen(Change &change);
  void destinationChosen(Change &change);
  void updatePair(Change &change);
  void dictionaryChosen(Change &change);
  int indexByName(const LanguageBox &box, const std::string &key) const;

  const CatalogueData &m_catalogue;
  LanguageBox m_source;
  LanguageBox m_destination;
  std::string m_lastSourceKey;
  std::string m_lastDestinationKey;
  std::string m_currentPair;
  std::string m_loadedPair;
  int m_dictionaryIndex = -1;
  const clsWebPageOptions *m_current = nullptr;
  bool m_canSearch = true;
  std::vector<std::string> m_history;
};
