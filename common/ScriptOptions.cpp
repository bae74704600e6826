#include "common/ScriptOptions.h"

#include <algorithm>

namespace ScriptOptions {

bool isScriptOption(const std::string &argument) {
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

Outcome handle(const std::vector<std::string> &arguments, const Texts &texts,
               const std::vector<std::string> &commands) {
  for (const std::string &arg : arguments) {
    if (!isScriptOption(arg))
      continue;
    Outcome outcome;
    outcome.handled = true;
    if (arg == "--version") {
      outcome.out = texts.program + " " + texts.version + "\n";
    } else if (arg == "--help") {
      outcome.out = texts.help;
    } else if (std::find(commands.begin(), commands.end(), arg.substr(2)) != commands.end()) {
      outcome.command = arg.substr(2);
    } else {
      std::string message = texts.unknown;
      const auto at = message.find("%1");
      if (at != std::string::npos)
        message.replace(at, 2, arg);
      outcome.err = texts.program + ": " + message + "\n";
      outcome.exitCode = 2;
    }
    return outcome;
  }
  return {};
}

} // namespace ScriptOptions
