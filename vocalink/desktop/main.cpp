#include "common/ScriptCommandLine.h"
#include "desktop/LookupSelectionCommand.h"
#include "desktop/ProgramInfo.h"
#include "desktop/ScriptCommands.h"
#include "desktop/WindowModule.h"

int main(int argc, char **argv) {
  // What a desktop's custom shortcut runs (the selection, looked up like a hot key press) is
  // the windows' business; so is everything but the "--" options, which come first: they
  // never reach the tool's own command line or the hand-over.
  if (!VocalinkLookupSelection::IsAsked(argc, argv))
    if (const auto exitCode =
            ScriptCommandLine::run(argc, argv,
                                   {QStringLiteral("Vocalink"), QStringLiteral("General"),
                                    QStringLiteral("InterfaceLanguage")},
                                   VocalinkInfo::scriptTexts, VocalinkScriptCommands::all()))
      return *exitCode;
  return VocalinkWindowModule::Run(argc, argv);
}
