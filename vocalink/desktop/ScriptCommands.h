#pragma once

#include <vector>

#include "common/ScriptCommandLine.h"

// The lookup tool's commands for scripts and checks ("--list", "--fetch", ...). Each runs
// without a window through the same code the window uses.
namespace VocalinkScriptCommands {

std::vector<ScriptCommandLine::Command> all();

} // namespace VocalinkScriptCommands
