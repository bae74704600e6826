#include "game/ScriptCommands.h"

namespace LettrixScriptCommands {

std::vector<ScriptCommandLine::Command> all() {
  // One entry per command: {"name", function}. The function lives in the
  // subsystem that owns the work.
  return {};
}

} // namespace LettrixScriptCommands
