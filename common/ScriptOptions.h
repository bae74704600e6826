#pragma once

#include <functional>
#include <map>
#include <optional>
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
  // Messages about start-up options; empty ones fall back to English.
  std::string missingValue; // "%1" is the option that lacks its value
  std::string unexpected;   // "%1" is the argument that does not belong
  std::string invalidValue; // "%1" is the option, "%2" the value refused
  // The interface language's code ("en", "es", "it"; empty when none is
  // stored), for a start option's own messages.
  std::string language;
};

// A "--" option that starts the program itself, window and all, and hands it
// a request ("--join ADDRESS --port N"), where the other options answer and
// end the program.
struct StartOption {
  std::string name;                  // without the dashes
  bool takesValue = false;           // followed by one value
  std::vector<std::string> settings; // "--name VALUE" pairs that may go with it
  // Checks the option's value (setting "") and each setting's value.
  std::function<bool(const std::string &setting, const std::string &value)> accepts;
  // Optional: what is wrong with a refused value, in the interface language
  // (the third argument); an empty answer gives the usual invalid-value
  // message.
  std::function<std::string(const std::string &setting, const std::string &value,
                            const std::string &language)>
      refusal;
};

struct StartRequest {
  std::string option; // the start option's name
  std::string value;  // its value, when it takes one
  std::map<std::string, std::string> settings;
};

struct Outcome {
  bool handled = false; // true: print and exit with exitCode
  int exitCode = 0;
  std::string command; // set when the option names one of the program's commands
  std::string out;     // for standard output
  std::string err;     // for standard error
  // A start-up option given correctly: nothing is handled, the program starts
  // and carries out the request.
  std::optional<StartRequest> start;
};

// True when the argument is a script option ("--" followed by a name).
bool isScriptOption(const std::string &argument);

// Looks at the arguments (argv without the program path). The first script
// option decides: --version and --help are answered here, a name listed in
// commands (without its dashes) comes back in Outcome::command for the caller
// to run, a start option or one of its settings makes every argument from
// there on a start request (Outcome::start; a mistake in it is answered as an
// error, before anything starts), anything else is an unknown option. With no
// script option nothing is handled and the arguments go on to the program's
// own parser unchanged.
Outcome handle(const std::vector<std::string> &arguments, const Texts &texts,
               const std::vector<std::string> &commands = {},
               const std::vector<StartOption> &startOptions = {});

} // namespace ScriptOptions
