/*
 * Keeps the source box, destination box and dictionary index consistent with the catalogue. Every
 * language choice goes through choose, which calls sourceChosen or destinationChosen. A key that
 * differs from the last one refills the other box through fill, which calls choose on that box in
 * turn. updatePair then loads the four-letter pair's dictionaries and chooses the first. Effects
 * beyond this state collect in the Change passed down the chain, and m_lastSourceKey and
 * m_lastDestinationKey end the mutual refilling.
 */
#include "lookup/session/DictionarySelection.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/clsWebPageOptions.h"

namespace {

// The history holds at most 21 words.
constexpr std::size_t MaxHistory = 21;

// A static empty list lets Dictionaries return a reference even when no pair is loaded.
const std::vector<clsWebPageOptions> &noDictionaries() {
  static const std::vector<clsWebPageOptions> none;
  return none;
}

} // namespace

DictionarySelection::DictionarySelection(const CatalogueData &catalogue) : m_catalogue(catalogue) {
  // One flag per catalogue language, all false until the box is first filled.
  m_source.Allowed.assign(catalogue.Languages.size(), false);
  m_destination.Allowed.assign(catalogue.Languages.size(), false);
}

std::string DictionarySelection::keyOf(const LanguageBox &box) const {
  // An out-of-range index gives the empty key, which callers take to mean no language.
  if (box.Chosen < 0 || box.Chosen >= static_cast<int>(m_catalogue.Languages.size()))
    return {};
  const clsCategory &item = *(m_catalogue.Languages.begin() + box.Chosen);
  // The box index picks an entry of the list; that entry's Position is looked up again, and a null
  // result also gives the empty key.
  const clsCategory *language = m_catalogue.Languages.at(item.Position);
  return language ? language->Key : std::string();
}

const std::vector<clsWebPageOptions> &DictionarySelection::Dictionaries() const {
  const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_loadedPair);
  return records ? *records : noDictionaries();
}

// Choosing an index runs that box's choice handling, as a click would; the
// same index again does nothing.
void DictionarySelection::choose(LanguageBox &box, int index, Change &change) {
  // -1 is accepted and leaves the box without a language; the same index, or one outside the list,
  // does nothing.
  if (index == box.Chosen || index < -1 || index >= static_cast<int>(box.Allowed.size()))
    return;
  box.Chosen = index;
  if (&box == &m_source)
    sourceChosen(change);
  else
    destinationChosen(change);
}

void DictionarySelection::fill(LanguageBox &box, const std::vector<std::string> *allowed,
                               std::string selectKey, Change &change) {
  // An empty key on a box already filled means keeping its current language, if it is still
  // allowed.
  if (selectKey.empty() && box.Filled)
    selectKey = keyOf(box);
  // Example: with "DE" and "FR" allowed and the box on "FR", FR's index is chosen; with the box on
  // "IT", the first allowed language in list order is chosen. With no allowed list, both stay -1,
  // so choose does nothing.
  int first = -1;
  int chosen = -1;
  int i = 0;
  for (const clsCategory &language : m_catalogue.Languages) {
    const bool ok =
        allowed && std::find(allowed->begin(), allowed->end(), language.Key) != allowed->end();
    box.Allowed[static_cast<std::size_t>(i)] = ok;
    if (ok && first < 0)
      first = i;
    if (ok && language.Key == selectKey)
      chosen = i;
    ++i;
  }
  box.Filled = true;
  // Resetting Chosen makes choose run the choice handling even when the same index comes back.
  box.Chosen = -1;
  choose(box, chosen >= 0 ? chosen : first, change);
}

void DictionarySelection::sourceChosen(Change &change) {
  const std::string key = keyOf(m_source);
  if (key.empty())
    return;
  // Refilling only on a new key keeps a box's own choice from refilling the other box repeatedly.
  if (key != m_lastSourceKey) {
    m_lastSourceKey = key;
    fill(m_destination, m_catalogue.DestinationsBySource.find(key), {}, change);
  }
  updatePair(change);
}

void DictionarySelection::destinationChosen(Change &change) {
  const std::string key = keyOf(m_destination);
  if (key.empty())
    return;
  if (key != m_lastDestinationKey) {
    m_lastDestinationKey = key;
    fill(m_source, m_catalogue.SourcesByDestination.find(key), {}, change);
  }
  updatePair(change);
}

void DictionarySelection::updatePair(Change &change) {
  m_currentPair = keyOf(m_source) + keyOf(m_destination);
  // The pair is the two keys joined, "EN"+"DE" giving "ENDE"; fewer than four letters means a box
  // has no language. Reloading the same pair would reset the chosen dictionary, so it is skipped.
  if (m_currentPair.size() != 4 || m_currentPair == m_loadedPair)
    return;
  m_loadedPair = m_currentPair;
  m_dictionaryIndex = -1;
  const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_currentPair);
  // A pair without dictionaries disables searching but leaves m_current on the last dictionary
  // used.
  if (!records || records->empty()) {
    m_canSearch = false;
    change.PairWithoutDictionaries = true;
    return;
  }
  m_dictionaryIndex = 0;
  dictionaryChosen(change);
  m_canSearch = true;
}

void DictionarySelection::dictionaryChosen(Change &change) {
  if (m_dictionaryIndex < 0)
    return;
  // The record is asked for with the list index plus one. A null result keeps the previous
  // m_current, but DictionaryChosen is still reported.
  if (const clsWebPageOptions *record =
          m_catalogue.Dictionaries.record(m_loadedPair, m_dictionaryIndex + 1))
    m_current = record;
  change.DictionaryChosen = true;
}

DictionarySelection::Change DictionarySelection::ChooseSource(int index) {
  Change change;
  choose(m_source, index, change);
  return change;
}

DictionarySelection::Change DictionarySelection::ChooseDestination(int index) {
  Change change;
  choose(m_destination, index, change);
  return change;
}

DictionarySelection::Change DictionarySelection::ChooseDictionary(int index) {
  Change change;
  if (index == m_dictionaryIndex || index < 0 || index >= static_cast<int>(Dictionaries().size()))
    return change;
  m_dictionaryIndex = index;
  dictionaryChosen(change);
  return change;
}

// The allowed language of the box with the key's language (a language the
// box does not allow cannot be chosen by name).
int DictionarySelection::indexByName(const LanguageBox &box, const std::string &key) const {
  // Matching is by name, so the first allowed entry carrying that language's name wins even when
  // it is not the keyed entry itself.
  const clsCategory *language = m_catalogue.Languages.find(key);
  if (!language)
    return -1;
  int i = 0;
  for (const clsCategory &item : m_catalogue.Languages) {
    if (box.Allowed[static_cast<std::size_t>(i)] && item.Name == language->Name)
      return i;
    ++i;
  }
  return -1;
}

DictionarySelection::Change DictionarySelection::SetSourceDestination(const std::string &src,
                                                                      const std::string &dest) {
  Change change;
  // A destination key takes precedence: the source box is filled with what reaches it, preferring
  // src, and then the destination is chosen. Only without a destination is src used the same way.
  if (!dest.empty()) {
    fill(m_source, m_catalogue.SourcesByDestination.find(dest), src, change);
    if (const int index = indexByName(m_destination, dest); index >= 0)
      choose(m_destination, index, change);
  } else if (!src.empty()) {
    fill(m_destination, m_catalogue.DestinationsBySource.find(src), dest, change);
    if (const int index = indexByName(m_source, src); index >= 0)
      choose(m_source, index, change);
  }
  return change;
}

DictionarySelection::Change DictionarySelection::SwitchDirection() {
  Change change;
  // The indices are saved first, because each choose refills the other box and updatePair resets
  // the dictionary to the new pair's first.
  const int dictionary = m_dictionaryIndex;
  const int source = m_source.Chosen;
  const int destination = m_destination.Chosen;
  choose(m_source, destination, change);
  choose(m_destination, source, change);
  if (dictionary >= 0 && static_cast<int>(Dictionaries().size()) > dictionary &&
      dictionary != m_dictionaryIndex) {
    m_dictionaryIndex = dictionary;
    dictionaryChosen(change);
  }
  return change;
}

void DictionarySelection::UseDictionary(const clsWebPageOptions &record) {
  m_current = &record;
  // The index is found by address or by key, and the last match wins; it stays -1 when the record
  // is not in the pair's list.
  m_loadedPair = record.Key.substr(0, 4);
  m_dictionaryIndex = -1;
  const std::vector<clsWebPageOptions> &records = Dictionaries();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (&records[i] == &record || records[i].Key == record.Key)
      m_dictionaryIndex = static_cast<int>(i);
}

void DictionarySelection::RecordHistory(const std::string &word) {
  // A word already present keeps its place rather than moving to the front.
  if (std::find(m_history.begin(), m_history.end(), word) != m_history.end())
    return;
  // The oldest word is dropped before inserting, so the size never exceeds 21.
  if (m_history.size() >= MaxHistory)
    m_history.pop_back();
  m_history.insert(m_history.begin(), word);
}
