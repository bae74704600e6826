#include "desktop/ScriptCommands.h"

#include "catalogue/CatalogueServices.h"
#include "http/FetchCommand.h"

namespace VocalinkScriptCommands {

std::vector<ScriptCommandLine::Command> all() {
  // One entry per command: {"name", function}. The function lives in the
  // subsystem that owns the work.
  return {
      {"fetch", FetchCommand::run},
      {"list", ListDictionariesCommand},
  };
}

} // namespace VocalinkScriptCommands
