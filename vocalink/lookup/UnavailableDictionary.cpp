/*
 * Builds what the panes show when a dictionary no longer answers. Message puts the dictionary's
 * title into text 587. Replacements sorts the pair's usable records into offline and web lists,
 * then returns the offline ones followed by the web ones.
 */
#include "lookup/UnavailableDictionary.h"

#include "catalogue/clsWebPageOptions.h"
#include "settings/LangStrings.h"

namespace UnavailableDictionary {

std::string Message(const clsWebPageOptions &dictionary) {
  return LoadLangString(587, {{"%1", dictionary.Title}});
}

std::vector<std::pair<std::string, std::string>>
Replacements(const std::vector<clsWebPageOptions> &pairRecords,
             const std::function<bool(const clsWebPageOptions &)> &isInstalled) {
  std::vector<std::pair<std::string, std::string>> offline;
  std::vector<std::pair<std::string, std::string>> live;
  for (const clsWebPageOptions &record : pairRecords) {
    // Records that are unavailable themselves, or that have no lookup address, are never offered.
    if (record.Unavailable || !HasLookupAddress(record))
      continue;
    if (SourceKindOf(record) == DictionarySourceKind::Web)
      live.emplace_back(record.Key, record.Title);
    else if (isInstalled && isInstalled(record))
      offline.emplace_back(record.Key, record.Title);
  }
  // Offline entries come first, and each list keeps the order of the pair.
  offline.insert(offline.end(), live.begin(), live.end());
  return offline;
}

} // namespace UnavailableDictionary
