#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "common/SettingsStore.h"
#include "options/GameRules.h"

class ISecretStore;
namespace OptionRules {
struct IntRange;
}

// Every setting of the game. The values are read from the per-user settings
// store (application "Lettrix", section "Options") when the object is
// created and all written back by Save, which the destructor calls, so the
// main window's release of the object at exit saves them. Texts are held as
// QString: file and program names are paths, the rest converts to the code
// page where it meets the wire. The rules a game is played by are the
// GameRules part.
class clsGameOptions final : public GameRules {
public:
  static constexpr int kSoundCount = 10;
  static constexpr int kHostAddressCount = 3;

  // What the defaults depend on: the interface language (0, 1000, 2000, or -1
  // when none is chosen) and the folder the executables live in.
  struct Context {
    std::int32_t langOffset = -1;
    QString programFolder;
  };

  // secrets may be null: the password then stays in the settings file in its
  // scrambled form.
  clsGameOptions(SettingsStore store, Context context, ISecretStore *secrets = nullptr);
  ~clsGameOptions();
  clsGameOptions(const clsGameOptions &) = delete;
  clsGameOptions &operator=(const clsGameOptions &) = delete;

  QString LatestHostAddresses(int index) const;
  void AddHostAddress(const QString &address);
  QString Sound(int index) const;
  void SetSound(int index, const QString &eventName);
  // Plays the event's sound through the player handed in (none: silent);
  // nothing plays while SoundActive is off.
  void PlaySound(int index) const;
  using SoundPlayer = std::function<void(const QString &eventName)>;
  void SetSoundPlayer(SoundPlayer player) { m_soundPlayer = std::move(player); }

  // Base name of the first ".lex" file along the data search path whose name
  // matches the interface language's dictionary name, else the last one
  // listed, else empty.
  QString DefaultDictionary() const;
  // The full path of the Dictionary option's ".lex" file; empty when there is
  // no such file.
  QString DictionaryPath() const;
  // What the Dictionary option may hold: the base name of a ".lex" file on
  // the data search path, or an absolute path without the ".lex". A relative
  // path such as "../x" is not a dictionary name.
  static bool IsDictionaryName(const QString &name);
  // The ".lex" file such a name stands for; empty when the name is not
  // acceptable or there is no such file.
  static QString DictionaryFilePath(const QString &name, const QString &programFolder);
  // The lookup tool beside the game with the language's switches.
  QString DefaultDefinitionsApp() const;
  static QString DefaultSound(int index);

  // Writes every value back; false when the settings file could not be written.
  bool Save();
  SettingsStore &Store() { return m_store; }

  std::int32_t ServerPort = 2375;
  QString NickName;
  QString MotifDirectory;
  bool ExtStatistics = true;
  QString Dictionary;
  bool SoundActive = true;
  std::int32_t CubeLayoutLanguage = 1;
  QString CubeCustomLayout;
  QString DefinitionsApp;
  bool UseBeaconIP = false;
  QString BeaconIPUser;
  // Held in clear in memory only; never logged or shown.
  QString BeaconIPPwd;

private:
  void Load();
  void LoadPassword();
  void SavePassword();
  QString readText(const QString &name, const QString &fallback) const;
  std::int32_t readNumber(const QString &name, std::int32_t fallback) const;
  // A number outside the range reads as the range's default.
  std::int32_t readNumber(const QString &name, const OptionRules::IntRange &range) const;
  bool readBool(const QString &name, bool fallback) const;

  SettingsStore m_store;
  Context m_context;
  ISecretStore *m_secrets = nullptr;
  std::array<QString, kHostAddressCount> m_hostAddresses;
  std::array<QString, kSoundCount> m_sounds;
  SoundPlayer m_soundPlayer;
  // The password as it was when loaded, to write only a changed one.
  QString m_loadedPassword;
  bool m_passwordInKeyring = false;
  bool m_scrambledInFile = false;
};
