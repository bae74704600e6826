#pragma once

// The lookup tool's windows live in a module of their own ("vocalink-window.so"), loaded only
// when the program opens a window: the command-line tools (--lookup, --list, --forms...) start
// with Qt Core and Qt Network alone, without the libraries of the graphical interface.
namespace VocalinkWindowModule {

// The name of the module's entry point: int (int argc, char **argv), the program's main for
// everything but the "--" command-line tools.
inline constexpr char EntryPointName[] = "vocalink_window_main";

// Loads the module from beside the program (the build folder) or from the installed library
// folder, and runs its entry point. When it cannot be loaded: a message on standard error, and
// exit status 1.
int Run(int argc, char **argv);

} // namespace VocalinkWindowModule
