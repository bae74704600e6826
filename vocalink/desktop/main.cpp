#include <QApplication>

#include "ProjectVersion.h"
#include "common/ScriptCommandLine.h"
#include "desktop/ScriptCommands.h"
#include "desktop/ProgramInfo.h"
#include "lookup/frmMain.h"

int main(int argc, char **argv) {
  if (const auto exitCode = ScriptCommandLine::run(
          argc, argv,
          {QStringLiteral("Vocalink"), QStringLiteral("General"), QStringLiteral("InterfaceLanguage")},
          VocalinkInfo::scriptTexts, VocalinkScriptCommands::all()))
    return *exitCode;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vocalink"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  frmMain window;
  window.show();
  return QApplication::exec();
}
