#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ScriptOptions.h"

// Runs a program's "--" options at the very start of main(), before any
// window or chooser. --help and --version are answered at once; a program
// command ("--solve", "--fetch", ...) runs inside a QCoreApplication, so it
// may use sockets and timers but never needs a display. Returns the exit code
// when an option was handled (the program then ends), nothing when the command
// line is for the program itself. Messages use the interface language stored
// at section/key of the application's settings, else English; nothing is
// written to the settings. A start-up option (startOptions) is checked here
// too, but starts the program: run answers nothing and fills *start with the
// request for the window.
namespace ScriptCommandLine {

struct LanguageSetting {
  QString application;
  QString section;
  QString key;
};

struct Command {
  std::string name; // without the leading "--"
  // Gets every argument after the program path (the command's own option
  // included) and the stored interface language code; returns the exit code.
  // Write results to standard output, messages to standard error.
  std::function<int(const QStringList &arguments, const QString &language)> run;
};

std::optional<int> run(int argc, char **argv, const LanguageSetting &language,
                       const std::function<ScriptOptions::Texts(const std::string &)> &texts,
                       const std::vector<Command> &commands = {},
                       const std::vector<ScriptOptions::StartOption> &startOptions = {},
                       ScriptOptions::StartRequest *start = nullptr);

} // namespace ScriptCommandLine
