#include "game/ScriptCommands.h"

#include "opponent/OpponentCommand.h"
#include "tracing/SolveCommand.h"

namespace LettrixScriptCommands {

std::vector<ScriptCommandLine::Command> all() {
  // One entry per command: {"name", function}. The function lives in the
  // subsystem that owns the work.
  return {
      {"solve", SolveCommand::Run},
      {"opponent", OpponentCommand::Run},
  };
}

} // namespace LettrixScriptCommands
