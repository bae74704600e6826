/*
 * Parses the "--" options of a command line into an Outcome. handle finds the first script option
 * and either answers it (version, help, unknown option), names a program command, or passes the
 * rest of the line to parseStart. parseStart reads one start option and its settings into a
 * StartRequest and checks their values with the option's accepts and refusal callbacks. Each
 * mistake becomes exit code 2 with a message, built by fill from the translated text or its
 * English fallback.
 */
#include "common/ScriptOptions.h"

#include <algorithm>
#include <utility>

namespace ScriptOptions {

namespace {

std::string fill(std::string message, const std::string &fallback, const std::string &first,
                 const std::string &second = {}) {
  // Only the first occurrence of each marker is replaced, %1 before %2; a marker the message lacks
  // simply leaves its value out.
  if (message.empty())
    message = fallback;
  for (const auto &[marker, value] : {std::pair{"%1", first}, std::pair{"%2", second}}) {
    const auto at = message.find(marker);
    if (at != std::string::npos)
      message.replace(at, 2, value);
  }
  return message;
}

const StartOption *findStart(const std::vector<StartOption> &options, const std::string &name) {
  for (const StartOption &option : options)
    if (option.name == name)
      return &option;
  return nullptr;
}

bool isStartSetting(const std::vector<StartOption> &options, const std::string &name) {
  for (const StartOption &option : options)
    if (std::find(option.settings.begin(), option.settings.end(), name) != option.settings.end())
      return true;
  return false;
}

// Every argument from the first script option on belongs to the request: one
// start option with its value, and settings with theirs, in any order.
Outcome parseStart(const std::vector<std::string> &arguments, std::size_t first, const Texts &texts,
                   const std::vector<StartOption> &startOptions) {
  Outcome outcome;
  // Each error ends parsing at once with exit code 2 and a message for standard error, prefixed by
  // the program name.
  auto fail = [&](std::string message) {
    outcome.handled = true;
    outcome.exitCode = 2;
    outcome.err = texts.program + ": " + message + "\n";
    return outcome;
  };
  auto unexpected = [&](const std::string &arg) {
    return fail(fill(texts.unexpected, "unexpected argument '%1'", arg));
  };
  const StartOption *chosen = nullptr;
  StartRequest request;
  std::vector<std::string> settingOrder;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    const std::string &arg = arguments[i];
    if (!isScriptOption(arg))
      return unexpected(arg);
    const std::string name = arg.substr(2);
    const StartOption *start = findStart(startOptions, name);
    const bool setting = !start && isStartSetting(startOptions, name);
    if (!start && !setting)
      return fail(fill(texts.unknown, "unknown option '%1'", arg));
    // Only one start option may appear in a request; a second one is reported as unexpected.
    if (start && chosen)
      return unexpected(arg);
    if (start)
      chosen = start;
    if (start && !start->takesValue) {
      request.option = name;
      continue;
    }
    // A value must follow, must not be empty and must not itself start with "--", so "--port
    // --join" lacks a value rather than taking "--join" as one.
    if (i + 1 >= arguments.size() || isScriptOption(arguments[i + 1]) || arguments[i + 1].empty())
      return fail(fill(texts.missingValue, "option '%1' needs a value", arg));
    const std::string &value = arguments[++i];
    if (start) {
      request.option = name;
      request.value = value;
    } else {
      request.settings[name] = value;
      settingOrder.push_back(name);
    }
  }
  // Settings given with no start option are refused, naming the first argument of the request.
  if (!chosen)
    return unexpected(arguments[first]);
  // Settings are checked against the chosen option in the order given, because the map is sorted
  // by name. With "--join host --zoom 2", where zoom belongs only to another start option,
  // "--zoom" is the argument reported.
  for (const std::string &name : settingOrder)
    if (std::find(chosen->settings.begin(), chosen->settings.end(), name) == chosen->settings.end())
      return unexpected("--" + name);
  const auto refuse = [&](const std::string &setting, const std::string &value) {
    // An empty setting stands for the start option's own value, so the message names the option
    // itself.
    const std::string option = "--" + (setting.empty() ? chosen->name : setting);
    const std::string why = chosen->refusal ? chosen->refusal(setting, value, texts.language) : "";
    if (!why.empty())
      return fail(option + " '" + value + "': " + why);
    return fail(fill(texts.invalidValue, "invalid value '%2' for option '%1'", option, value));
  };
  // Without an accepts check, every value is taken as given.
  if (chosen->accepts) {
    if (chosen->takesValue && !chosen->accepts("", request.value))
      return refuse("", request.value);
    for (const auto &[name, value] : request.settings)
      if (!chosen->accepts(name, value))
        return refuse(name, value);
  }
  outcome.start = std::move(request);
  return outcome;
}

} // namespace

bool isScriptOption(const std::string &argument) {
  // A name must follow the dashes: "--" alone and "-x" are not script options.
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

Outcome handle(const std::vector<std::string> &arguments, const Texts &texts,
               const std::vector<std::string> &commands,
               const std::vector<StartOption> &startOptions) {
  // Arguments before the first script option are skipped. That option alone decides, and later
  // ones are looked at only when it begins a start request.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &arg = arguments[i];
    if (!isScriptOption(arg))
      continue;
    const std::string name = arg.substr(2);
    if (findStart(startOptions, name) || isStartSetting(startOptions, name))
      return parseStart(arguments, i, texts, startOptions);
    Outcome outcome;
    outcome.handled = true;
    if (arg == "--version") {
      outcome.out = texts.program + " " + texts.version + "\n";
    } else if (arg == "--help") {
      outcome.out = texts.help;
    } else if (std::find(commands.begin(), commands.end(), arg.substr(2)) != commands.end()) {
      outcome.command = arg.substr(2);
    } else {
      outcome.err = texts.program + ": " + fill(texts.unknown, "unknown option '%1'", arg) + "\n";
      outcome.exitCode = 2;
    }
    return outcome;
  }
  // With no script option, handled stays false and the arguments go on to the program's own
  // parser.
  return {};
}

} // namespace ScriptOptions
