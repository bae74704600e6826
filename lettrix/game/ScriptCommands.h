#pragma once

#include <vector>

#include "common/ScriptCommandLine.h"

// The game's commands for scripts and checks ("--solve", ...). Each runs
// without a window through the same code the window uses.
namespace LettrixScriptCommands {

std::vector<ScriptCommandLine::Command> all();

} // namespace LettrixScriptCommands
