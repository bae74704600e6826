#pragma once

#include <optional>
#include <string>

#include "desktop/CommandLine.h"

// The lookup tool's start: its own command line, the hand-over to an instance that is
// already running, the interface language, the catalogue, the start pair and the main
// window with the start-up lookup. Runs after the "--" options have been dealt with.
namespace VocalinkStartup {

// What a start made on behalf of a hot key ("--lookup-selection") brings along.
struct StartExtras {
  std::string HandOverMessage; // sent instead of the command line's keys when not empty
  std::optional<VocalinkCommandLine::HotkeyRequest> Hotkey; // run once the window is up
};

int Run(int argc, char **argv, const StartExtras &extras = {});

} // namespace VocalinkStartup
