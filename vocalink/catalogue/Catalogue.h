#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/DictionaryCatalogue.h"
#include "catalogue/LanguageIndexes.h"
#include "catalogue/LanguageList.h"

class StringTable;

// Everything the lookup tool knows about languages and dictionaries, built
// once at start-up: the language list, the dictionaries by pair, and the
// indexes the language boxes and the dictionary codes are driven by.
// Read-only afterwards; the window keeps pointers into it.
struct CatalogueData {
  LanguageList Languages;
  DictionaryCatalogue Dictionaries;
  KeyIndex DestinationsBySource;
  KeyIndex SourcesByDestination;
  std::vector<std::int32_t> DictionaryCodes; // ends with kDictionaryCodeEnd

  // Whether code is one of DictionaryCodes (the end marker is not a code).
  bool codeExists(std::int32_t code) const;
  std::string LanguageKeyAt(int position) const;
};

struct CatalogueLoad {
  CatalogueData Catalogue;
  // A fault in the data compiled into the program; empty in a sound build.
  std::string ShippedError;
  // Why the user's catalogue file was ignored, to be shown once; empty when
  // there is no such file or it was applied.
  std::string UserFileError;
  bool UserFileApplied = false;
  // Offline dictionaries found on this machine that no pair could take: a
  // message for each, with the catalogue lines that would place it (UTF-8).
  std::vector<std::string> UnplacedDictionaries;
};

// The user's own catalogue file in $XDG_CONFIG_HOME/Vocalink, in the format
// of the shipped one: its records replace shipped records with the same key
// in place, or are appended to their pair (new pairs at the end); its groups
// may use or shadow the shipped groups. A file with any fault is ignored as a
// whole.
inline constexpr std::string_view kUserCatalogueFileName = "catalogue.ini";

// Builds the catalogue from the string table's language list, the shipped
// catalogue text and, when userText is given, the user's file (userFileName
// only names it in the message).
CatalogueLoad BuildCatalogue(const StringTable &table, std::string_view shippedText,
                             const std::string *userText, std::string_view userFileName);

// The shipped string table and catalogue, plus the user's file at
// userFilePath when it exists (an empty path: none).
CatalogueLoad LoadCatalogue(const std::string &userFilePath);
