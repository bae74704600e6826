/*
 * Builds the lookup tool's catalogue from the string table's languages and the shipped catalogue
 * text, then lays the user's catalogue file over it. Each source goes through CatalogueReader in
 * the order parse, addGroups, build. It is then checked against the language list and the
 * ten-dictionaries-per-pair limit, and is merged into Dictionaries only when every step succeeds,
 * so a fault drops that whole source and is reported in ShippedError or UserFileError. The user's
 * records may apply shipped groups, because the user's group map starts as a copy of the shipped
 * one, and the indexes and DictionaryCodes are built last from whatever was merged.
 */
#include "catalogue/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "catalogue/CatalogueReader.h"
#include "resources/EmbeddedResources.h"
#include "settings/StringTable.h"

namespace {

// A catalogue file is a few hundred lines; anything far larger is not one.
constexpr std::uintmax_t kMaxUserFileSize = 4 * 1024 * 1024;
constexpr std::size_t kMaxDictionariesPerPair = 10;

// The dictionary codes give each language and each dictionary of a pair one
// digit, so a record must name two known languages and a pair must not grow
// beyond ten dictionaries. Keys run from 0 to 99, so a pair whose one-digit
// keys are all taken can still be given a dictionary (ENEN10) while it has
// fewer than ten.
std::string checkRecords(const std::vector<clsWebPageOptions> &records,
                         const LanguageList &languages, const DictionaryCatalogue &catalogue) {
  // Every record's two two-letter language keys are checked before any pair is counted: "ENES3"
  // looks up "EN" and "ES".
  for (const clsWebPageOptions &record : records) {
    for (const std::string_view key :
         {std::string_view(record.Key).substr(0, 2), std::string_view(record.Key).substr(2, 2)}) {
      if (!languages.find(key))
        return "dictionary " + record.Key + " names the unknown language \"" + std::string(key) +
               "\"";
    }
  }
  // The set unites the pair's keys already in the catalogue with every record of this pair in the
  // new batch, so a key that replaces an existing one counts once: a pair holding ten keys fails
  // with an eleventh new key but not with a record reusing one of its ten. The count is the same
  // for every record of a pair, so the first record of an overfull pair is the one named.
  for (const clsWebPageOptions &record : records) {
    const std::string pairKey = PairKeyOf(record.Key);
    const std::vector<clsWebPageOptions> *existing = catalogue.find(pairKey);
    std::set<std::string> keys;
    if (existing)
      for (const clsWebPageOptions &r : *existing)
        keys.insert(r.Key);
    for (const clsWebPageOptions &r : records)
      if (PairKeyOf(r.Key) == pairKey)
        keys.insert(r.Key);
    if (keys.size() > kMaxDictionariesPerPair)
      return "pair " + pairKey +
             " would have more than ten dictionaries (a dictionary code has one digit for "
             "the dictionary); give " +
             record.Key +
             " the key of a dictionary of the pair that you do not use, to put it in its place";
  }
  // An empty string means no fault; callers test it with empty().
  return {};
}

// Records keep their order; one whose key the catalogue already has goes through replace, any
// other through append.
void merge(DictionaryCatalogue &catalogue, std::vector<clsWebPageOptions> records) {
  for (clsWebPageOptions &record : records) {
    if (!catalogue.findKey(record.Key))
      catalogue.append(std::move(record));
    else
      catalogue.replace(std::move(record));
  }
}

} // namespace

bool CatalogueData::codeExists(std::int32_t code) const {
  // The end marker is stored in DictionaryCodes itself, so it is refused before the search;
  // std::binary_search requires the vector in ascending order.
  if (code == kDictionaryCodeEnd)
    return false;
  return std::binary_search(DictionaryCodes.begin(), DictionaryCodes.end(), code);
}

std::string CatalogueData::LanguageKeyAt(int position) const {
  // The global qualifier reaches the free function of the same name, which the member would
  // otherwise hide.
  return ::LanguageKeyAt(Languages, position);
}

CatalogueLoad BuildCatalogue(const StringTable &table, std::string_view shippedText,
                             const std::string *userText, std::string_view userFileName) {
  CatalogueLoad load;
  CatalogueData &data = load.Catalogue;
  data.Languages = LanguageList::fromStringTable(table);

  CatalogueReader::ParseResult shipped = CatalogueReader::parse(shippedText);
  CatalogueReader::GroupMap groups;
  // A shipped parse fault leaves groups empty and no shipped records, but building goes on so the
  // user's file is still read.
  if (auto *error = std::get_if<QuotedIni::Error>(&shipped)) {
    load.ShippedError = "shipped catalogue, " + QuotedIni::describe(*error);
  } else {
    const auto &definitions = std::get<CatalogueReader::Definitions>(shipped);
    // groups holds pointers into the shipped definitions, which live in shipped until the function
    // returns; the user's group map copies those pointers, so shipped must stay unchanged until
    // the user's records are built.
    CatalogueReader::addGroups(groups, definitions);
    CatalogueReader::BuildResult records = CatalogueReader::build(definitions, groups);
    if (auto *buildError = std::get_if<QuotedIni::Error>(&records)) {
      load.ShippedError = "shipped catalogue, " + QuotedIni::describe(*buildError);
    } else {
      auto &list = std::get<std::vector<clsWebPageOptions>>(records);
      // Dictionaries is still empty here, so the shipped records are counted only against one
      // another.
      if (std::string fault = checkRecords(list, data.Languages, data.Dictionaries); !fault.empty())
        load.ShippedError = "shipped catalogue: " + fault;
      else
        merge(data.Dictionaries, std::move(list));
    }
  }

  if (userText) {
    // The shared opening of every message about a damaged user file.
    const std::string intro =
        "The dictionary file " + std::string(userFileName) + " was ignored because it is damaged: ";
    CatalogueReader::ParseResult user = CatalogueReader::parse(*userText);
    if (auto *error = std::get_if<QuotedIni::Error>(&user)) {
      load.UserFileError = intro + QuotedIni::describe(*error);
    } else {
      const auto &definitions = std::get<CatalogueReader::Definitions>(user);
      // The copy keeps the shipped groups; a user group of the same name replaces the entry in the
      // copy only, so the shipped records built above are unaffected.
      CatalogueReader::GroupMap userGroups = groups;
      CatalogueReader::addGroups(userGroups, definitions);
      // The user's patterns are new to the program: each is compiled now, so that a
      // mistake is reported here instead of reading as "not found" at every lookup.
      CatalogueReader::BuildResult records =
          CatalogueReader::build(definitions, userGroups, /*checkPatterns=*/true);
      if (auto *buildError = std::get_if<QuotedIni::Error>(&records)) {
        load.UserFileError = intro + QuotedIni::describe(*buildError);
      } else {
        auto &list = std::get<std::vector<clsWebPageOptions>>(records);
        // The catalogue now holds the shipped records, so the user's keys are counted together
        // with the shipped keys of each pair.
        if (std::string fault = checkRecords(list, data.Languages, data.Dictionaries);
            !fault.empty()) {
          load.UserFileError = intro + fault;
        } else {
          // Only this branch applies the user's records; any earlier fault leaves the catalogue
          // with the shipped records alone.
          merge(data.Dictionaries, std::move(list));
          load.UserFileApplied = true;
        }
      }
    }
  }

  // The indexes are built from the merged dictionaries in every case, including when one or both
  // sources were rejected.
  data.DestinationsBySource = BuildDestinationsBySource(data.Dictionaries);
  data.SourcesByDestination = BuildSourcesByDestination(data.Dictionaries);
  data.DictionaryCodes = BuildDictionaryCodes(data.Languages, data.Dictionaries);
  return load;
}

CatalogueLoad LoadCatalogue(const std::string &userFilePath) {
  std::string userText;
  bool haveUserFile = false;
  std::string readError;
  if (!userFilePath.empty()) {
    std::error_code ec;
    const std::filesystem::path path(userFilePath);
    // With an error code, a path that cannot be examined counts as no file at all, without a
    // message.
    if (std::filesystem::exists(path, ec)) {
      haveUserFile = true;
      // On failure file_size sets ec and returns an unusable size, which is why ec is tested
      // before size below.
      const std::uintmax_t size = std::filesystem::file_size(path, ec);
      std::ifstream in(path, std::ios::binary);
      if (ec || !in)
        readError = "it cannot be read";
      else if (size > kMaxUserFileSize)
        readError = "it is far too large for a catalogue";
      else
        userText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // A user file that exists but could not be read reaches BuildCatalogue as no file; the reason is
  // set in UserFileError afterwards.
  CatalogueLoad load =
      BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(),
                     haveUserFile && readError.empty() ? &userText : nullptr, userFilePath);
  if (!readError.empty())
    load.UserFileError =
        "The dictionary file " + userFilePath + " was ignored because " + readError + ".";
  return load;
}
