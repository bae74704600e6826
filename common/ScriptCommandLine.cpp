/*
 * Decides at the top of main() whether the command line is for scripts, then prints an answer,
 * runs a named command inside a QCoreApplication, or hands back a start request. The stored
 * interface language goes to the texts callback and to the command, while ScriptOptions::handle
 * does the parsing.
 */
#include "common/ScriptCommandLine.h"

#include <QCoreApplication>

#include <cstdio>

#include "common/SettingsStore.h"

namespace ScriptCommandLine {

std::optional<int> run(int argc, char **argv, const LanguageSetting &language,
                       const std::function<ScriptOptions::Texts(const std::string &)> &texts,
                       const std::vector<Command> &commands,
                       const std::vector<ScriptOptions::StartOption> &startOptions,
                       ScriptOptions::StartRequest *start) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  bool any = false;
  for (const std::string &a : args)
    any = any || ScriptOptions::isScriptOption(a);
  // With no script option, no settings are read and the caller's own parser gets the command line.
  if (!any)
    return std::nullopt;

  QString code;
  {
    // The store lives only in this block and nothing is set or synced, so the settings file is
    // read but never written.
    const SettingsStore store(language.application);
    code = store.value(language.section, language.key).trimmed().toLower();
  }
  std::vector<std::string> names;
  for (const Command &c : commands)
    names.push_back(c.name);
  ScriptOptions::Texts shown = texts(code.toStdString());
  shown.language = code.toStdString();
  const ScriptOptions::Outcome outcome = ScriptOptions::handle(
      args, shown, names, start ? startOptions : std::vector<ScriptOptions::StartOption>{});
  if (outcome.start) {
    *start = *outcome.start;
    return std::nullopt;
  }
  if (!outcome.command.empty()) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(language.application);
    QStringList arguments = QCoreApplication::arguments();
    // The program path is dropped, so a command's own option comes first in its arguments.
    if (!arguments.isEmpty())
      arguments.removeFirst();
    for (const Command &c : commands)
      if (c.name == outcome.command)
        return c.run(arguments, code);
  }
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  return outcome.exitCode;
}

} // namespace ScriptCommandLine
