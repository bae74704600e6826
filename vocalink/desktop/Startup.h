#pragma once

// The lookup tool's start: its own command line, the hand-over to an instance that is
// already running, the interface language, the catalogue, the start pair and the main
// window with the start-up lookup. Runs after the "--" options have been dealt with.
namespace VocalinkStartup {

int Run(int argc, char **argv);

} // namespace VocalinkStartup
