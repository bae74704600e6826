#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

#include "game/frmMain.h"
#include "options/SecretStore.h"

// A main window on its own temporary settings, an in-memory keyring and a
// clock the test moves by hand.
struct GameWindowFixture {
  GameWindowFixture();
  ~GameWindowFixture();
  std::unique_ptr<frmMain> Open();
  QString SettingsPath() const;

  QTemporaryDir home;
  MemorySecretStore keyring;
  std::int64_t now = 100000;
};
