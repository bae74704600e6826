#pragma once

#include <string>

#include "common/ScriptOptions.h"

// The texts of the lookup tool's script options (--help, --version) in the
// interface languages: "es", "en", "ca"; any other code gives English.
namespace VocalinkInfo {

ScriptOptions::Texts scriptTexts(const std::string &languageCode);

} // namespace VocalinkInfo
