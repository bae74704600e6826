#include "lookup/ProbeCommand.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "catalogue/CatalogueServices.h"
#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "lookup/LookupCommands.h"
#include "settings/LangStrings.h"

namespace ProbeCommand {

namespace {

constexpr int kExitAllWork = 0;
constexpr int kExitSomeFail = 1;
constexpr int kExitUsage = 3;

// One everyday word per source language, for records that name no test word of their own.
std::string commonWordOf(const std::string &key) {
  static const std::map<std::string, std::string> words = {
      {"ES", "casa"}, {"EN", "house"}, {"FR", "maison"}, {"DE", "Haus"}, {"CA", "casa"},
      {"IT", "casa"}, {"NE", "huis"},  {"EU", "etxe"},   {"PO", "casa"},
  };
  const auto it = words.find(key.substr(0, 2));
  return it == words.end() ? std::string("house") : it->second;
}

void printError(const std::string &text) {
  std::fprintf(stderr, "vocalink: %s\n", cp1252::toUtf8(text).c_str());
}

struct Probed {
  std::int32_t code = 0;
  const clsWebPageOptions *record = nullptr;
};

// The dictionaries a command line names, in its order; without codes every web dictionary in
// code order. False when a code names none.
bool chosenDictionaries(const CatalogueData &data, const QStringList &codes,
                        std::vector<Probed> &out) {
  std::map<std::string, Probed> byName;
  std::vector<Probed> all;
  for (const std::int32_t code : data.DictionaryCodes) {
    if (code == kDictionaryCodeEnd)
      break;
    const DecodedDictionaryCode d = DecodeDictionaryCode(data.Languages, code);
    const clsWebPageOptions *record =
        data.Dictionaries.record(d.SourceKey + d.DestinationKey, d.DictionaryIndex + 1);
    if (!record)
      continue;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(code));
    byName[digits] = {code, record};
    byName[record->Key] = {code, record};
    if (SourceKindOf(*record) == DictionarySourceKind::Web)
      all.push_back({code, record});
  }
  if (codes.isEmpty()) {
    out = std::move(all);
    return true;
  }
  for (const QString &code : codes) {
    const auto it = byName.find(cp1252::fromQString(code.trimmed()));
    if (it == byName.end()) {
      printError("no dictionary '" + cp1252::fromQString(code) + "' (see vocalink --list)");
      return false;
    }
    out.push_back(it->second);
  }
  return true;
}

} // namespace

std::string TestWordOf(const clsWebPageOptions &record) {
  return record.TestWord.empty() ? commonWordOf(record.Key) : record.TestWord;
}

ProbeResult Probe(const clsWebPageOptions &record, const WinetConfig &config) {
  if (record.Unavailable)
    return {ProbeStatus::Unavailable, {}};
  if (!HasLookupAddress(record))
    return {ProbeStatus::NoAddress, {}};
  ProcessTexts texts;
  texts.NotFound = LoadLangString(562);
  texts.AlternativesFound = LoadLangString(564);
  const LookupCommands::LookupResult result = LookupCommands::RunLookup(
      record, cp1252::toQString(TestWordOf(record)), config, texts, LoadLangString(563));
  switch (result.Code) {
  case LookupCommands::DefinitionShown:
    return {result.WholePageShown ? ProbeStatus::NothingCutOut : ProbeStatus::Works, {}};
  case LookupCommands::NotFoundShown: return {ProbeStatus::NotFound, {}};
  case LookupCommands::ConnectionFailed: return {ProbeStatus::ConnectionError, result.Failure};
  case LookupCommands::UsageError: return {ProbeStatus::NoAddress, {}};
  }
  return {ProbeStatus::ConnectionError, result.Failure};
}

std::string StatusText(const ProbeResult &result) {
  switch (result.Status) {
  case ProbeStatus::Works: return LoadLangString(580);
  case ProbeStatus::NotFound: return LoadLangString(581);
  case ProbeStatus::NothingCutOut: return LoadLangString(582);
  case ProbeStatus::ConnectionError: return LoadLangString(583, {{"%1", result.Detail}});
  case ProbeStatus::Unavailable: return LoadLangString(584);
  case ProbeStatus::NoAddress: return LoadLangString(585);
  }
  return {};
}

int Run(const QStringList &arguments, const QString &language) {
  LangOffset =
      ResolveInterfaceLanguage(language.isEmpty() ? std::string("en") : language.toStdString())
          .offset;
  const CatalogueLoad load = LoadProgramCatalogue();
  if (!load.ShippedError.empty()) {
    printError(load.ShippedError);
    return kExitUsage;
  }
  if (!load.UserFileError.empty())
    printError(load.UserFileError);
  QStringList codes = arguments;
  codes.removeAll(QStringLiteral("--probe"));
  std::vector<Probed> probed;
  if (!chosenDictionaries(load.Catalogue, codes, probed))
    return kExitUsage;
  const WinetConfig config = ProxyConfig::loadDefault();
  bool allWork = true;
  for (const Probed &p : probed) {
    const ProbeResult result = Probe(*p.record, config);
    allWork = allWork && result.Status == ProbeStatus::Works;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(p.code));
    const std::string line = std::string(digits) + " " + p.record->Key + " " +
                             ShownTitle(*p.record) + ": " + StatusText(result);
    std::fprintf(stdout, "%s\n", cp1252::toUtf8(line).c_str());
    std::fflush(stdout);
  }
  return allWork ? kExitAllWork : kExitSomeFail;
}

} // namespace ProbeCommand
