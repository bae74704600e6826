#include "desktop/Startup.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "ProjectVersion.h"
#include "catalogue/CatalogueServices.h"
#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "desktop/CommandLine.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/InstanceClient.h"
#include "desktop/clsInstanceServer.h"
#include "forms/WordForms.h"
#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupClients.h"
#include "lookup/frmMain.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmAbout.h"
#include "settings/frmChooseLanguage.h"

namespace VocalinkStartup {

namespace {

std::vector<std::string> argumentsOf(int argc, char **argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  return arguments;
}

} // namespace

int Run(int argc, char **argv, const StartExtras &extras) {
  using namespace VocalinkCommandLine;
  const StartRequest request = Parse(JoinArguments(argumentsOf(argc, argv)));

  // A running instance takes the request, and this process ends without any window; or this
  // process takes the instance lock, held until it ends, and becomes the instance.
  const std::string socketPath = InstanceClient::SocketPath();
  InstanceClient::InstanceLock instanceLock;
  if (!socketPath.empty()) {
    const std::string message = extras.HandOverMessage.empty()
                                    ? EncodeHandOver(HandOverKeys(request))
                                    : extras.HandOverMessage;
    switch (InstanceClient::HandOverOrClaim(socketPath, message, instanceLock)) {
    case InstanceClient::Outcome::HandedOver: return 0;
    case InstanceClient::Outcome::NoInstance: break;
    case InstanceClient::Outcome::NoAnswer:
      // The instance is alive but stuck: its socket stays its own, and this start works on
      // its own rather than lose the word.
      std::fprintf(stderr, "vocalink: the running Vocalink does not answer; starting another "
                           "window\n");
      break;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vocalink"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
  QApplication::setDesktopFileName(QStringLiteral("vocalink"));

  clsInstanceServer instance;
  if (instanceLock.Held())
    instance.Listen(QString::fromStdString(socketPath));

  SettingsStore store(QStringLiteral("Vocalink"));
  QString choice = QString::fromStdString(request.LanguageChoice);
  if (choice.isEmpty())
    choice = StoredInterfaceLanguage(store);
  LangOffset = -1;
  if (!choice.isEmpty())
    SetLanguage(store, choice);
  else {
    QApplication::setWindowIcon(frmMain::ProgramIcon());
    if (!frmChooseLanguage::Ask(store) || LangOffset == -1)
      return 0;
  }

  const CatalogueLoad load = LoadProgramCatalogue();
  const CatalogueData &catalogue = load.Catalogue;
  if (!load.UserFileError.empty())
    QMessageBox::warning(nullptr, QStringLiteral("Vocalink"),
                         cp1252::toQString(load.UserFileError));

  clsSettings settings(store, catalogue);
  frmMain::StartSelection start;
  if (!request.NamesPair()) {
    start.SourceKey = settings.GetFrom(0);
    start.DestinationKey = settings.GetTo(0);
    start.DictionaryIndex = settings.GetDict(0);
  } else {
    // A position that names no language falls back to Spanish, as a missing one does.
    const std::string source = catalogue.LanguageKeyAt(request.SourceIndex);
    const std::string destination = catalogue.LanguageKeyAt(request.DestinationIndex);
    start.SourceKey = (request.SourceIndex < 0 || source == "0") ? "ES" : source;
    start.DestinationKey =
        (request.DestinationIndex < 0 || destination == "0") ? "ES" : destination;
    start.DictionaryIndex = request.DictionaryIndex < 0 ? 0 : request.DictionaryIndex;
  }
  start.Minimised = request.Minimised;

  LookupClients clients(ProxyConfig::loadDefault(), DictionaryLookup::ProgramLocator());
  clients.Web().SetTextLookup([](int id) { return LoadLangText(id); });
  // The word forms' data loads on worker threads; they wait until the window is on screen.
  if (WordForms *forms = clients.Dictionaries().Forms())
    forms->HoldPreloads(true);

  frmMain window(catalogue);
  PaneAppearance appearance;
  appearance.BackColor = settings.BackColor();
  appearance.FontName = cp1252::fromQString(settings.FontName());
  appearance.FontSize = settings.FontSize();
  window.SetPaneAppearance(appearance);
  clients.Serve(window.Session(), &window);
  window.Session().SetFormsStep(settings.UseWordForms());
  QObject::connect(&clients.Web(), &clsWinet::AuthorizationWarning, &window,
                   [&window](const QString &message) {
                     QMessageBox::warning(&window, LoadLangText(551), message);
                   });
  window.SetAboutOpener([&window] {
    frmAbout about(&window);
    about.exec();
  });
  instance.SetMainWindow(&window);
  // Hot keys, tray icon, closing to the tray, and the configuration and find dialogs.
  DesktopIntegration desktop(window, settings, store, catalogue);

  window.Load(start);
  desktop.Start();
  // Hot keys pressed on the program's behalf by a later "--lookup-selection".
  QObject::connect(&instance, &clsInstanceServer::HotkeyRequested, &desktop,
                   &DesktopIntegration::HandleHotkeyRequest);
  if (start.Minimised)
    window.showMinimized();
  else
    window.show();
  // The other windows take the main window's icon once it has one.
  window.WhenFirstExposed([&window] { QApplication::setWindowIcon(window.windowIcon()); });
  if (WordForms *forms = clients.Dictionaries().Forms())
    window.WhenFirstExposed([forms] { forms->HoldPreloads(false); });
  if (!request.Word.empty())
    window.Session().Search(request.Word);
  if (extras.Hotkey)
    desktop.HandleHotkeyRequest(*extras.Hotkey);
  const int code = QApplication::exec();
  settings.SaveSettings();
  store.sync();
  return code;
}

} // namespace VocalinkStartup
