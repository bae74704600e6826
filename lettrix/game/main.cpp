#include <QApplication>

#include "ProjectVersion.h"
#include "common/ScriptCommandLine.h"
#include "game/ScriptCommands.h"
#include "game/ProgramInfo.h"
#include "game/frmMain.h"

int main(int argc, char **argv) {
  if (const auto exitCode = ScriptCommandLine::run(
          argc, argv, {QStringLiteral("Lettrix"), QStringLiteral("Options"), QStringLiteral("Language")},
          LettrixInfo::scriptTexts, LettrixScriptCommands::all()))
    return *exitCode;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lettrix"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  frmMain window;
  window.show();
  return QApplication::exec();
}
