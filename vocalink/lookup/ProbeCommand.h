#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "http/ProxyConfig.h"

struct clsWebPageOptions;

// "vocalink --probe [CODE...]": looks up each dictionary's test word through the same headless
// lookup as --lookup and prints one line per dictionary with what came of it, so that a user
// online sees which dictionaries to repair in the user's catalogue. Without codes every web
// dictionary of the catalogue is probed, in the order of --list.
namespace ProbeCommand {

// What a probe found, from best to worst; NothingCutOut is a page that came without being
// "not found" but whose definition pattern matched nothing (the site's layout has changed).
// NotInstalled is an offline dictionary whose files are not on this computer; OutOfTime a
// dictionary still unanswered when the whole probe's time ran out.
enum class ProbeStatus {
  Works,
  NotFound,
  NothingCutOut,
  ConnectionError,
  Unavailable,
  NoAddress,
  NotInstalled,
  OutOfTime
};

struct ProbeResult {
  ProbeStatus Status = ProbeStatus::Works;
  std::string Detail; // the connection's error description (Windows-1252)
};

// The word a dictionary is probed with: its TestWord, else a common word of its source
// language.
std::string TestWordOf(const clsWebPageOptions &record);

// Probes one dictionary on a client configured by config; an unavailable dictionary and one
// without an address are not asked.
ProbeResult Probe(const clsWebPageOptions &record, const WinetConfig &config);

// How many dictionaries are probed at once.
constexpr int kProbesAtOnce = 4;

// Probes the records, kProbesAtOnce at a time, on the event loop, and returns their results
// in their order. The whole run ends after wholeRunMs: what is unanswered by then is
// OutOfTime. progress (when given) hears of each result as it comes: how many are done.
std::vector<ProbeResult> ProbeAll(const std::vector<const clsWebPageOptions *> &records,
                                  const WinetConfig &config, int wholeRunMs,
                                  const std::function<void(int done)> &progress = {});

// The time a whole probe may take: the time of kProbesAtOnce requests that the server lets
// drip to the end of their deadline.
int WholeRunMs(const WinetConfig &config);

// The status as the probe prints it, in the interface language (texts 580 to 585, 588, 589).
std::string StatusText(const ProbeResult &result);

// The command: exit 0 when every probed dictionary works, 1 when one does not, 3 when a code
// names no dictionary.
int Run(const QStringList &arguments, const QString &language);

} // namespace ProbeCommand
