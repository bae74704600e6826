#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "http/ProxyConfig.h"

struct clsWebPageOptions;

// "vocalink --probe [CODE...]": looks up each dictionary's test word through the same headless
// lookup as --lookup and prints one line per dictionary with what came of it, so that a user
// online sees which dictionaries to repair in the user's catalogue. Without codes every web
// dictionary of the catalogue is probed, in the order of --list.
namespace ProbeCommand {

// What a probe found, from best to worst; NothingCutOut is a page that came without being
// "not found" but whose definition pattern matched nothing (the site's layout has changed).
enum class ProbeStatus { Works, NotFound, NothingCutOut, ConnectionError, Unavailable, NoAddress };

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

// The status as the probe prints it, in the interface language (texts 580 to 585).
std::string StatusText(const ProbeResult &result);

// The command: exit 0 when every probed dictionary works, 1 when one does not, 3 when a code
// names no dictionary.
int Run(const QStringList &arguments, const QString &language);

} // namespace ProbeCommand
