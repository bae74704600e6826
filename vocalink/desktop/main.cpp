#include "common/ScriptCommandLine.h"
#include "desktop/ProgramInfo.h"
#include "desktop/LookupSelectionCommand.h"
#include "desktop/ScriptCommands.h"
#include "desktop/Startup.h"

int main(int argc, char **argv) {
  // What a desktop's custom shortcut runs: the selection, looked up like a hot key press.
  if (const auto exitCode = VocalinkLookupSelection::RunIfAsked(argc, argv))
    return *exitCode;
  // "--" options first: they never reach the tool's own command line or the hand-over.
  if (const auto exitCode =
          ScriptCommandLine::run(argc, argv,
                                 {QStringLiteral("Vocalink"), QStringLiteral("General"),
                                  QStringLiteral("InterfaceLanguage")},
                                 VocalinkInfo::scriptTexts, VocalinkScriptCommands::all()))
    return *exitCode;
  return VocalinkStartup::Run(argc, argv);
}
