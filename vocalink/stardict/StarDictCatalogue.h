#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stardict/StarDictInfo.h"
#include "stardict/StarDictLocator.h"

struct CatalogueData;

// StarDict dictionaries found on this machine become offline records of the
// catalogue, as if a catalogue file named them: each goes after the other
// dictionaries of its language pair, with the next free key, its title its
// bookname and its address "stardict:NAME". The pair comes from the .ifo's
// "lang=" ("fr-fr", "en_US" for English alone) or from language codes at
// the start of the file name ("eng-spa", "fr_fr", "deu-eng-…", after a
// "freedict-" or "stardict-"). A dictionary that a record already names
// (shipped, as the Littré is, or the user's) is left to that record.

// The catalogue's key of a language ("FR") from an ISO 639 code ("fr",
// "fra", "fre", any case); empty when the catalogue has no such language.
std::string CatalogueLanguageOf(std::string_view code);

// The pair's two language keys; nullopt when neither the .ifo nor the file
// name says.
std::optional<std::pair<std::string, std::string>> StarDictLanguagePair(const StarDictInfo &info,
                                                                        std::string_view name);

struct FoundStarDict {
  StarDictFiles files;
  StarDictInfo info;
};

// A found dictionary that could not be given a record: what to tell the
// user, and the catalogue lines that would give it one.
struct UnplacedStarDict {
  std::string name;
  std::string title; // UTF-8
  std::string why;
  std::string catalogueLines;
};

// Adds a record for each found dictionary that no record names, and builds
// the catalogue's indexes again; the ones that cannot be placed are returned.
std::vector<UnplacedStarDict> AddStarDictRecords(CatalogueData &data,
                                                 const std::vector<FoundStarDict> &found);

// The dictionaries in the locator's folders whose .ifo can be read.
std::vector<FoundStarDict> FindStarDictionaries(const StarDictLocator &locator);
