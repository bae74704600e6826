#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstring>
#include <vector>

#include "ProjectVersion.h"
#include "board/BoardCode.h"
#include "common/Cp1252.h"
#include "common/ScriptCommandLine.h"
#include "common/SettingsStore.h"
#include "game/ProgramInfo.h"
#include "game/ScriptCommands.h"
#include "game/frmMain.h"
#include "game/frmSplash.h"
#include "game/session/NetworkGame.h"
#include "locale/LangStrings.h"
#include "locale/frmChooseLanguage.h"
#include "options/SecretStore.h"
#include "ui/Pictures.h"

int main(int argc, char **argv) {
  // --host and --join start the program and then do what their menu
  // commands do.
  // --code starts a solo game on a board code's board.
  ScriptOptions::StartRequest start;
  auto startOptions = NetworkGame::StartOptions();
  // A refused code gets the reason the Play Board Code dialog gives.
  startOptions.push_back(
      {"code",
       true,
       {},
       [](const std::string &, const std::string &value) {
         return BoardCode::Parse(cp1252::fromUtf8(value)).board.has_value();
       },
       [](const std::string &, const std::string &value, const std::string &language) {
         const std::int32_t offset = LettrixLang::OffsetOf(QString::fromStdString(language));
         LettrixLang::SetLangOffset(offset == LettrixLang::kNone ? LettrixLang::kEnglish : offset);
         const BoardCode::Parsed parsed = BoardCode::Parse(cp1252::fromUtf8(value));
         return LettrixLang::LoadLangString(BoardCode::ErrorTextId(parsed.error)).toStdString();
       }});
  // "-h", the usual short form, and a bare "--" (no option follows) ask for
  // the usage rather than the game: the window is opened only without them.
  static char helpOption[] = "--help";
  std::vector<char *> arguments(argv, argv + argc);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "-h") == 0 || std::strcmp(arguments[i], "--") == 0)
      arguments[i] = helpOption;
  }
  if (const auto exitCode = ScriptCommandLine::run(
          argc, arguments.data(),
          {QStringLiteral("Lettrix"), QStringLiteral("Options"), QStringLiteral("Language")},
          LettrixInfo::scriptTexts, LettrixScriptCommands::all(), startOptions, &start))
    return *exitCode;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lettrix"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  QApplication::setDesktopFileName(QStringLiteral("lettrix"));

  // The interface language: the stored code, or the first-run question.
  {
    SettingsStore store(QStringLiteral("Lettrix"));
    const bool chosen = LettrixLang::SettleLanguage(store, [&store] {
      // The theme's icon is looked up by the main window, once the splash is up; the
      // splash has no frame to show one.
      QApplication::setWindowIcon(Pictures::BuiltInIcon());
      frmChooseLanguage chooser(store);
      chooser.exec();
      QCoreApplication::processEvents();
    });
    if (!chosen)
      return 0;
  }

  auto *splash = new frmSplash;
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  QCoreApplication::processEvents();

  KeychainSecretStore secrets(QStringLiteral("Lettrix"));
  frmMain::Setup setup;
  setup.secrets = &secrets;
  setup.splash = splash;
  frmMain window(setup);
  QApplication::setWindowIcon(window.windowIcon());
  window.show();
  if (start.option == "code") {
    const QString code = QString::fromStdString(start.value);
    QTimer::singleShot(0, &window, [&window, code] { window.PlayBoardCodeText(code); });
  } else if (!start.option.empty()) {
    frmMain::NetworkStart request;
    request.kind = start.option == "join" ? frmMain::NetworkStart::Kind::Join
                                          : frmMain::NetworkStart::Kind::Host;
    request.address = QString::fromStdString(start.value);
    if (const auto port = start.settings.find("port"); port != start.settings.end())
      request.port = std::stoi(port->second);
    if (const auto nick = start.settings.find("nick"); nick != start.settings.end())
      request.nickName = QString::fromStdString(nick->second);
    QTimer::singleShot(0, &window, [&window, request] { window.StartNetwork(request); });
  }
  return QApplication::exec();
}
