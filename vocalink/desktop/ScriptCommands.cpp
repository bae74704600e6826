#include "desktop/ScriptCommands.h"

#include "catalogue/CatalogueServices.h"
#include "forms/FormsCommand.h"
#include "http/FetchCommand.h"
#include "lookup/LookupCommands.h"
#include "lookup/ProbeCommand.h"

namespace VocalinkScriptCommands {

std::vector<ScriptCommandLine::Command> all() {
  // One entry per command: {"name", function}. The function lives in the
  // subsystem that owns the work.
  return {
      {"fetch", FetchCommand::run},
      {"list", ListDictionariesCommand},
      {"convert", LookupCommands::Convert},
      {"lookup", LookupCommands::Lookup},
      {"probe", ProbeCommand::Run},
      {"forms", FormsCommand::run}, // dictionary forms of a word
  };
}

} // namespace VocalinkScriptCommands
