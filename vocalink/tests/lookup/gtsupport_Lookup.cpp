// The catalogues of the lookup tests, for the GoogleTests and (through tstsupport_Lookup.cpp)
// the Qt Tests alike.
#include "LookupTestSupport.h"

// The catalogue is loaded on the first call only; later calls return the same one.
const CatalogueData &ShippedCatalogue() {
  static const CatalogueLoad load = LoadCatalogue("");
  return load.Catalogue;
}

// Each language gets its list position as its third field. The lookup tables are derived only
// after every record has been appended, since each is built from the whole dictionary list, and
// the codes from the languages as well.
CatalogueData MakeCatalogue(const std::vector<std::pair<std::string, std::string>> &languages,
                            const std::vector<clsWebPageOptions> &records) {
  std::vector<clsCategory> categories;
  for (std::size_t i = 0; i < languages.size(); ++i)
    categories.push_back({languages[i].first, languages[i].second, static_cast<int>(i)});
  CatalogueData data;
  data.Languages = LanguageList::fromRecords(categories);
  for (const clsWebPageOptions &r : records)
    data.Dictionaries.append(r);
  data.DestinationsBySource = BuildDestinationsBySource(data.Dictionaries);
  data.SourcesByDestination = BuildSourcesByDestination(data.Dictionaries);
  data.DictionaryCodes = BuildDictionaryCodes(data.Languages, data.Dictionaries);
  return data;
}
