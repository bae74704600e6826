#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "common/ScriptOptions.h"

// Runs a program's "--" options at the very start of main(), before any
// application object exists. Returns the exit code when an option was handled
// (the program then ends), nothing when the command line is for the program
// itself. Messages use the interface language stored at section/key of the
// application's settings, else English; nothing is written to the settings.
namespace ScriptCommandLine {

struct LanguageSetting {
  QString application;
  QString section;
  QString key;
};

std::optional<int> run(int argc, char **argv, const LanguageSetting &language,
                       const std::function<ScriptOptions::Texts(const std::string &)> &texts);

} // namespace ScriptCommandLine
