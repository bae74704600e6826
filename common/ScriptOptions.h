#pragma once

#include <string>
#include <vector>

// Options beginning with "--" belong to the command line for scripts. They
// are looked at before anything else the program does (single-instance
// checks, language choosers, windows): they never show a window and print
// their messages, so "--version" works without a display.
namespace ScriptOptions {

struct Texts {
  std::string program; // installed executable name, e.g. "lettrix"
  std::string version;
  std::string help;    // full --help text, already in the interface language
  std::string unknown; // message for an unknown option; "%1" is the option
};

struct Outcome {
  bool handled = false; // true: print and exit with exitCode
  int exitCode = 0;
  std::string command; // set when the option names one of the program's commands
  std::string out; // for standard output
  std::string err; // for standard error
};

// True when the argument is a script option ("--" followed by a name).
bool isScriptOption(const std::string &argument);

// Looks at the arguments (argv without the program path). The first script
// option decides: --version and --help are answered here, a name listed in
// commands (without its dashes) comes back in Outcome::command for the caller
// to run, anything else is an unknown option. With no script option nothing
// is handled and the arguments go on to the program's own parser unchanged.
Outcome handle(const std::vector<std::string> &arguments, const Texts &texts,
               const std::vector<std::string> &commands = {});

} // namespace ScriptOptions
