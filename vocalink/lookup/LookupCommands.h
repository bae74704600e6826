#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "http/ProxyConfig.h"
#include "lookup/RtfDocument.h"
#include "processing/PageProcessing.h"

struct CatalogueData;
struct clsWebPageOptions;

// The command-line checks of a dictionary's rules, through the code the window uses:
// "--convert FILE --dict CODE [--word WORD] [--rtf]" prints the plain text (or RTF) that the
// conversion makes of a saved page, and "--lookup WORD --dict CODE [--rtf]" performs a whole
// lookup without a window (requests, frames, follow-ups, repeats) and prints what the two
// panes would show. CODE is a three-digit dictionary code ("010") or a dictionary key
// ("ESEN1").
namespace LookupCommands {

// Exit codes of --lookup: a definition was shown, the not-found message was (or a faulty
// pattern's error), the connection failed, or the command line was wrong or named a
// dictionary that has no lookup address or is unavailable (nothing was asked).
enum ExitCode { DefinitionShown = 0, NotFoundShown = 1, ConnectionFailed = 2, UsageError = 3 };

// What the panes show when a headless lookup ends.
struct LookupResult {
  ExitCode Code = ConnectionFailed;
  Rtf::Document Definition;
  Rtf::Document Alternatives;
  int Requests = 0; // OpenURL calls made
  // The last page's RegExpFind matched nothing and the whole page is shown.
  bool WholePageShown = false;
  // Why the lookup failed: the connection's error, or why the dictionary cannot be read.
  std::string Failure;
};

// Runs one lookup of word (as typed) with the dictionary, on the HTTP client configured by
// config, and waits for its end in a local event loop. texts are the interface texts shown in
// the definition pane; connectionError is text 563. The catalogue's other dictionaries of
// the pair are offered when this one fails or is unavailable, as in the window.
LookupResult RunLookup(const clsWebPageOptions &dictionary, const QString &word,
                       const WinetConfig &config, const ProcessTexts &texts,
                       const std::string &connectionError,
                       const CatalogueData *catalogue = nullptr);

// A lookup running on the caller's event loop; destroying it drops the lookup unfinished.
class StartedLookup {
public:
  virtual ~StartedLookup() = default;
};

// Starts the same lookup as RunLookup without waiting: done is called once with the result,
// from the event loop (never before StartLookup returns). done must not destroy the lookup.
std::unique_ptr<StartedLookup> StartLookup(const clsWebPageOptions &dictionary, const QString &word,
                                           const WinetConfig &config, const ProcessTexts &texts,
                                           const std::string &connectionError,
                                           std::function<void(const LookupResult &)> done);

// The envelope the panes wrap generated RTF in, for the default pane font.
std::string Envelope();

// The "--" commands.
int Convert(const QStringList &arguments, const QString &language);
int Lookup(const QStringList &arguments, const QString &language);

} // namespace LookupCommands
