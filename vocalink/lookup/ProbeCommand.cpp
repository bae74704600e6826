/*
 * Runs the "--probe" command and the probing it needs. Run picks dictionaries from the catalogue
 * by three-digit code or key, ProbeAll settles at once those that need no request, and it runs the
 * rest at most kProbesAtOnce at a time on a local QEventLoop that a whole-run timer can end.
 * resultOf maps each lookup's outcome to a ProbeStatus. Run then prints one line per dictionary,
 * in command-line order, and turns the statuses into the exit code.
 */
#include "lookup/ProbeCommand.h"

#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/CatalogueServices.h"
#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupCommands.h"
#include "lookup/session/LookupSession.h"
#include "settings/LangStrings.h"

namespace ProbeCommand {

namespace {

// Exit 0 needs every probed result to be Works; 1 covers any other status; 3 is returned when the
// shipped catalogue fails to load or a code names no dictionary.
constexpr int kExitAllWork = 0;
constexpr int kExitSomeFail = 1;
constexpr int kExitUsage = 3;

// One everyday word per source language, for records that name no test word of their own.
std::string commonWordOf(const std::string &key) {
  // Keyed by the first two characters of the record's key: a key starting "DE" gets "Haus", and
  // any prefix not listed, an empty key included, gets "house".
  static const std::map<std::string, std::string> words = {
      {"ES", "casa"}, {"EN", "house"}, {"FR", "maison"}, {"DE", "Haus"}, {"CA", "casa"},
      {"IT", "casa"}, {"NE", "huis"},  {"EU", "etxe"},   {"PO", "casa"},
  };
  const auto it = words.find(key.substr(0, 2));
  return it == words.end() ? std::string("house") : it->second;
}

void printError(const std::string &text) {
  // Messages are held in Windows-1252, so they are converted to UTF-8 before they reach stderr
  // behind the "vocalink:" prefix.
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
  // byName lists each record twice, under its zero-padded code (code 7 gives "007") and under its
  // Key, so an argument may be either; a later entry with the same key replaces an earlier one.
  std::map<std::string, Probed> byName;
  std::vector<Probed> all;
  // Codes whose record is missing are skipped without a message, and only Web records join the
  // default list, so any other dictionary is probed only when it is named.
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
  // Each argument is trimmed and converted to Windows-1252 before the lookup; a repeated code is
  // probed twice, and the first unknown one stops the whole command with out left half filled.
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

namespace {

// What comes of a record that is not asked: gone, without an address, or an offline
// dictionary whose files are not here.
std::optional<ProbeResult> notAsked(const clsWebPageOptions &record, const WinetConfig &config) {
  // The checks run in this order, so a record that is both unavailable and without an address
  // reports Unavailable; only LocalDictd records are checked for their files.
  if (record.Unavailable)
    return ProbeResult{ProbeStatus::Unavailable, {}};
  if (!HasLookupAddress(record))
    return ProbeResult{ProbeStatus::NoAddress, {}};
  if (SourceKindOf(record) == DictionarySourceKind::LocalDictd &&
      !DictionaryLookup(config, DictionaryLookup::ProgramLocator()).IsInstalled(record))
    return ProbeResult{ProbeStatus::NotInstalled, {}};
  return std::nullopt;
}

ProcessTexts probeTexts() {
  return LookupTexts::FromStringTable().Process;
}

// A definition shown as the whole page means the definition pattern cut nothing out, hence
// NothingCutOut; a usage error is reported as NoAddress, and any code not listed falls back to
// ConnectionError with its failure text.
ProbeResult resultOf(const LookupCommands::LookupResult &result) {
  switch (result.Code) {
  case LookupCommands::DefinitionShown:
    return {result.WholePageShown ? ProbeStatus::NothingCutOut : ProbeStatus::Works, {}};
  case LookupCommands::NotFoundShown: return {ProbeStatus::NotFound, {}};
  case LookupCommands::ConnectionFailed: return {ProbeStatus::ConnectionError, result.Failure};
  case LookupCommands::UsageError: return {ProbeStatus::NoAddress, {}};
  }
  return {ProbeStatus::ConnectionError, result.Failure};
}

} // namespace

// Probe is the one-at-a-time version: it blocks in RunLookup, while ProbeAll starts lookups and
// waits for their callbacks.
ProbeResult Probe(const clsWebPageOptions &record, const WinetConfig &config) {
  if (const auto early = notAsked(record, config))
    return *early;
  return resultOf(LookupCommands::RunLookup(record, cp1252::toQString(TestWordOf(record)), config,
                                            probeTexts(), LoadLangString(563)));
}

std::vector<ProbeResult> ProbeAll(const std::vector<const clsWebPageOptions *> &records,
                                  const WinetConfig &config, int wholeRunMs,
                                  const std::function<void(int done)> &progress) {
  const std::size_t total = records.size();
  // Every slot starts as OutOfTime, so whatever is still unanswered when the loop quits keeps that
  // status without further work.
  std::vector<ProbeResult> results(total, ProbeResult{ProbeStatus::OutOfTime, {}});
  std::vector<bool> finished(total, false);
  std::vector<std::unique_ptr<LookupCommands::StartedLookup>> running(total);
  const ProcessTexts texts = probeTexts();
  const std::string connectionError = LoadLangString(563);
  QEventLoop loop;
  std::size_t next = 0;
  std::size_t done = 0;
  int active = 0;
  // progress hears the running count of settled dictionaries, not an index, so for 5 records it
  // hears 1 to 5 in the order the answers arrive.
  const auto finish = [&](std::size_t i, ProbeResult result) {
    results[i] = std::move(result);
    finished[i] = true;
    ++done;
    if (progress)
      progress(static_cast<int>(done));
  };
  // What needs no request is settled first; the others wait for a turn.
  std::vector<std::size_t> asked;
  // Early results are settled before any request goes out, so progress may count them before the
  // loop starts.
  for (std::size_t i = 0; i < total; ++i) {
    if (const auto early = notAsked(*records[i], config))
      finish(i, *early);
    else
      asked.push_back(i);
  }
  std::function<void()> startMore;
  // A lookup ends inside its own call: it goes, and the next starts, from the loop.
  const auto ended = [&](std::size_t i, const LookupCommands::LookupResult &result) {
    if (finished[i])
      return;
    finish(i, resultOf(result));
    QTimer::singleShot(0, &loop, [&, i] {
      running[i].reset();
      --active;
      startMore();
    });
  };
  // startMore fills free slots up to kProbesAtOnce: with 10 asked, 4 start at once, and each
  // ending frees a slot for the next in asked order.
  startMore = [&] {
    while (active < kProbesAtOnce && next < asked.size()) {
      const std::size_t i = asked[next++];
      const clsWebPageOptions &record = *records[i];
      ++active;
      running[i] = LookupCommands::StartLookup(
          record, cp1252::toQString(TestWordOf(record)), config, texts, connectionError,
          [&ended, i](const LookupCommands::LookupResult &result) { ended(i, result); });
    }
    // This is checked here as well as in finish, so the last answer, or a run where nothing needed
    // asking, quits the loop.
    if (done == total)
      loop.quit();
  };
  // A negative time is clamped to 0; the timer quits the loop whatever is still running.
  QTimer::singleShot(std::max(0, wholeRunMs), &loop, [&loop] { loop.quit(); });
  startMore();
  // When everything was settled without a request, the loop never runs, and the timer dies with
  // it.
  if (done < total)
    loop.exec();
  running.clear(); // what is unanswered is dropped, OutOfTime
  return results;
}

int WholeRunMs(const WinetConfig &config) {
  // Twice one request's deadline: a 10000 ms deadline allows the whole run 20000 ms.
  return 2 * config.deadlineMs();
}

std::string StatusText(const ProbeResult &result) {
  // Only ConnectionError fills a placeholder, putting Detail in for %1; a status not listed gives
  // an empty text.
  switch (result.Status) {
  case ProbeStatus::Works: return LoadLangString(580);
  case ProbeStatus::NotFound: return LoadLangString(581);
  case ProbeStatus::NothingCutOut: return LoadLangString(582);
  case ProbeStatus::ConnectionError: return LoadLangString(583, {{"%1", result.Detail}});
  case ProbeStatus::Unavailable: return LoadLangString(584);
  case ProbeStatus::NoAddress: return LoadLangString(585);
  case ProbeStatus::NotInstalled: return LoadLangString(588);
  case ProbeStatus::OutOfTime: return LoadLangString(589);
  }
  return {};
}

int Run(const QStringList &arguments, const QString &language) {
  // LangOffset is set before any LoadLangString call, so error messages and status texts come out
  // in the chosen language; an empty language means "en".
  LangOffset =
      ResolveInterfaceLanguage(language.isEmpty() ? std::string("en") : language.toStdString())
          .offset;
  const CatalogueLoad load = LoadProgramCatalogue();
  // Only a failure of the shipped catalogue stops the run; an error in the user's file is printed,
  // and the run goes on with what loaded.
  if (!load.ShippedError.empty()) {
    printError(load.ShippedError);
    return kExitUsage;
  }
  if (!load.UserFileError.empty())
    printError(load.UserFileError);
  QStringList codes = arguments;
  // Every "--probe" argument is removed, leaving only dictionary codes or keys.
  codes.removeAll(QStringLiteral("--probe"));
  std::vector<Probed> probed;
  if (!chosenDictionaries(load.Catalogue, codes, probed))
    return kExitUsage;
  const WinetConfig config = ProxyConfig::loadDefault();
  std::vector<const clsWebPageOptions *> records;
  for (const Probed &p : probed)
    records.push_back(p.record);
  // On a terminal a line counts the dictionaries probed; a pipe gets only the results.
  const bool terminal = isatty(fileno(stdout)) == 1;
  const auto progress = [&](int done) {
    // The carriage return rewrites the same line on each count; afterwards "\r\033[K" clears it,
    // so the results start on an empty line.
    std::fprintf(stdout, "\r%d/%zu...", done, records.size());
    std::fflush(stdout);
  };
  const std::vector<ProbeResult> results =
      ProbeAll(records, config, WholeRunMs(config),
               terminal ? std::function<void(int)>(progress) : std::function<void(int)>());
  if (terminal)
    std::fprintf(stdout, "\r\033[K");
  bool allWork = true;
  // results is indexed like probed, because records was built from probed in the same order.
  for (std::size_t i = 0; i < probed.size(); ++i) {
    const Probed &p = probed[i];
    // Any status other than Works, NotFound and OutOfTime included, makes the exit code 1.
    allWork = allWork && results[i].Status == ProbeStatus::Works;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(p.code));
    const std::string line = std::string(digits) + " " + p.record->Key + " " +
                             ShownTitle(*p.record) + ": " + StatusText(results[i]);
    std::fprintf(stdout, "%s\n", cp1252::toUtf8(line).c_str());
  }
  std::fflush(stdout);
  return allWork ? kExitAllWork : kExitSomeFail;
}

} // namespace ProbeCommand
