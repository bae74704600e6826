/*
 * Builds main windows that keep all their files under the fixture's temporary folder, with a
 * keyring and clock owned by the fixture. The constructor sets English and redirects the XDG
 * config and data folders, so it must run before any window opens.
 */
#include "tstsupport_GameWindow.h"

#include "locale/LangStrings.h"

GameWindowFixture::GameWindowFixture() {
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
  LettrixLang::SetLangOffset(LettrixLang::kEnglish);
}

GameWindowFixture::~GameWindowFixture() = default;

QString GameWindowFixture::SettingsPath() const {
  return home.path() + QStringLiteral("/config/Lettrix/Lettrix.conf");
}

std::unique_ptr<frmMain> GameWindowFixture::Open() {
  frmMain::Setup setup;
  setup.settingsPath = SettingsPath();
  // Every window from one fixture shares this keyring, so secrets stored by one are seen by the
  // next.
  setup.secrets = &keyring;
  // The clock reads now at each call, so a test moves time by assigning fixture.now.
  setup.clock = [this] { return now; };
  setup.programFolder = home.path() + QStringLiteral("/bin");
  return std::make_unique<frmMain>(setup);
}
