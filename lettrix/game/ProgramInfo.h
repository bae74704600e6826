#pragma once

#include <string>

#include "common/ScriptOptions.h"

// The texts of the game's script options (--help, --version) in the interface
// languages: "es", "en", "it"; any other code gives English.
namespace LettrixInfo {

ScriptOptions::Texts scriptTexts(const std::string &languageCode);

} // namespace LettrixInfo
