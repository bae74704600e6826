/*
 * Loads every game option from the Options section of the settings store at construction and
 * writes them all back in Save, which the destructor also runs. Numbers are checked against
 * OptionRules ranges, booleans accept True or False in any case or numeric text, and missing or
 * unreadable values take defaults. Some defaults, such as the dictionary, the definitions tool and
 * the custom cube layout, are worked out from the program folder and the interface language. The
 * publishing-service password follows its own path: LoadPassword and SavePassword keep it either
 * in the secret store or, scrambled, in the settings file, and track which holds it so the other
 * is emptied.
 */
#include "options/clsGameOptions.h"

#include <QDir>
#include <QFileInfo>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "options/OptionRules.h"
#include "options/PasswordScramble.h"
#include "options/SecretStore.h"

namespace {

const QString kSection = QStringLiteral("Options");
const QString kPasswordKey = QStringLiteral("BeaconIPPwd");

QString boolText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

clsGameOptions::clsGameOptions(SettingsStore store, Context context, ISecretStore *secrets)
    : m_store(std::move(store)), m_context(std::move(context)), m_secrets(secrets) {
  Load();
}

clsGameOptions::~clsGameOptions() {
  Save();
}

QString clsGameOptions::readText(const QString &name, const QString &fallback) const {
  // A key that is present but empty returns the empty text, not the fallback.
  return m_store.contains(kSection, name) ? m_store.value(kSection, name) : fallback;
}

std::int32_t clsGameOptions::readNumber(const QString &name, std::int32_t fallback) const {
  if (!m_store.contains(kSection, name))
    return fallback;
  bool ok = false;
  // toInt fails on non-numbers and on values beyond the int range, so either gives the fallback.
  const int value = m_store.value(kSection, name).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

std::int32_t clsGameOptions::readNumber(const QString &name,
                                        const OptionRules::IntRange &range) const {
  if (!m_store.contains(kSection, name))
    return range.Default;
  bool ok = false;
  // Read as 64-bit and then passed through OrDefault: with ScoreLimit 0..99999, "250" gives 250
  // while "100000" or "-1" gives the default 200.
  const qlonglong value = m_store.value(kSection, name).trimmed().toLongLong(&ok);
  return ok ? range.OrDefault(value) : range.Default;
}

bool clsGameOptions::readBool(const QString &name, bool fallback) const {
  if (!m_store.contains(kSection, name))
    return fallback;
  const QString text = m_store.value(kSection, name).trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  // Numeric text converts as a number would: zero is false, anything else true.
  bool ok = false;
  // For example, "0.0" reads as false, "2" as true, and "yes" gives the fallback.
  const double number = text.toDouble(&ok);
  return ok ? number != 0.0 : fallback;
}

QString clsGameOptions::DefaultSound(int index) {
  // freedesktop sound-theme event ids for the ten game events.
  static const std::array<const char *, kSoundCount> defaults = {"network-connectivity-established",
                                                                 "device-added",
                                                                 "message-new-instant",
                                                                 "dialog-information",
                                                                 "complete",
                                                                 "bell",
                                                                 "bell",
                                                                 "bell",
                                                                 "bell",
                                                                 "service-logout"};
  // An index outside the ten events gives empty text, which PlaySound treats as no sound.
  if (index < 0 || index >= kSoundCount)
    return {};
  return QString::fromLatin1(defaults[static_cast<std::size_t>(index)]);
}

void clsGameOptions::Load() {
  // Every value is checked against its rule as it is read: one edited by
  // hand or written by another version of the game falls back to its default,
  // as an unreadable one does, so a game never starts with settings the
  // other players could not be sent.
  ServerPort = readNumber(QStringLiteral("ServerPort"), OptionRules::ServerPort);
  NickName = readText(QStringLiteral("NickName"), {});
  // ScoreMode has no range rule, so any integer in the file is kept.
  ScoreMode = readNumber(QStringLiteral("ScoreMode"), 0);
  MotifDirectory =
      readText(QStringLiteral("MotifFolder"), m_context.programFolder + QStringLiteral("/Motifs"));
  // The range keeps the value between 1 and 5, so narrowing it to int16 changes nothing.
  Duration =
      static_cast<std::int16_t>(readNumber(QStringLiteral("Duration"), OptionRules::Duration));
  for (int i = 0; i < kHostAddressCount; ++i)
    m_hostAddresses[static_cast<std::size_t>(i)] =
        readText(QStringLiteral("LastIPAddress%1").arg(i), {});
  ShowSolver = readBool(QStringLiteral("ShowSolver"), true);
  MaskedWords = readBool(QStringLiteral("MaskedWords"), true);
  ExtStatistics = readBool(QStringLiteral("ExtendedStatistics"), true);

  Dictionary = readText(QStringLiteral("Dictionary"), {});
  // An empty name, or one with a folder part, is replaced by the default, which is itself empty
  // when no ".lex" file is found along the search path.
  if (!IsDictionaryName(Dictionary)) {
    // The one value stored at once: the choice must survive a crash before exit.
    Dictionary = DefaultDictionary();
    m_store.setValue(kSection, QStringLiteral("Dictionary"), Dictionary);
    m_store.sync();
  }

  for (int i = 0; i < kSoundCount; ++i)
    m_sounds[static_cast<std::size_t>(i)] =
        readText(QStringLiteral("Sound%1").arg(i), DefaultSound(i));
  SoundActive = readBool(QStringLiteral("SoundActive"), true);
  CubeLayoutLanguage =
      readNumber(QStringLiteral("CubeLayoutLanguage"), OptionRules::CubeLayoutLanguage);
  CubeCustomLayout = readText(QStringLiteral("CubeLayout"), {});
  // A custom layout the board does not accept as layout text is replaced with the English layout
  // text taken from a fresh board.
  if (!clsBoard::IsLayoutText(cp1252::fromQString(CubeCustomLayout)))
    CubeCustomLayout = cp1252::toQString(clsBoard().GetLanguageLayout(clsBoard::kLayoutEnglish));
  ScoreUniqueWords = readBool(QStringLiteral("ScoreUnique"), true);
  TournamentMode = readNumber(QStringLiteral("TournamentMode"), OptionRules::TournamentMode);
  ScoreLimit = readNumber(QStringLiteral("ScoreLimit"), OptionRules::ScoreLimit);
  ComputerOpponent = readNumber(QStringLiteral("ComputerOpponent"), OptionRules::ComputerOpponent);

  DefinitionsApp = readText(QStringLiteral("DefinitionsApp"), {});
  // An empty entry, whether stored or missing, is replaced by the tool beside the program with the
  // language's switches.
  if (DefinitionsApp.isEmpty())
    DefinitionsApp = DefaultDefinitionsApp();

  UseBeaconIP = readBool(QStringLiteral("UseBeaconIP"), false);
  BeaconIPUser = readText(QStringLiteral("BeaconIPUser"), {});
  LoadPassword();
}

void clsGameOptions::LoadPassword() {
  // A scrambled value in the file is newer than anything in the keyring: it is
  // only written there when the keyring could not take it.
  const QString stored = readText(kPasswordKey, {});
  // Any non-empty value marks the file as holding the password, even one that unscrambles to
  // nothing.
  m_scrambledInFile = !stored.isEmpty();
  if (m_scrambledInFile) {
    // Scramble worked on code-page bytes, so the decoded bytes are turned back into text through
    // the code page as well.
    BeaconIPPwd = cp1252::toQString(PasswordScramble::Unscramble(stored.toStdString()));
  } else if (m_secrets != nullptr && !BeaconIPUser.isEmpty()) {
    // Without an account there is no password to fetch, and a locked keyring
    // is not asked to open at every start.
    const auto result = m_secrets->readSecret(kPasswordKey);
    if (result.status == ISecretStore::ReadStatus::Found) {
      BeaconIPPwd = result.value;
      m_passwordInKeyring = true;
    }
  }
  // Recorded whichever source supplied it, or empty, so SavePassword can tell an edited password
  // from the one loaded.
  m_loadedPassword = BeaconIPPwd;
}

void clsGameOptions::SavePassword() {
  if (m_secrets != nullptr) {
    bool keyringHoldsIt = false;
    // For an empty password, the keyring is asked to remove its entry only when it holds one;
    // otherwise there is nothing to remove and the file is simply cleared.
    if (BeaconIPPwd.isEmpty()) {
      keyringHoldsIt = !m_passwordInKeyring || m_secrets->removeSecret(kPasswordKey);
      if (keyringHoldsIt)
        m_passwordInKeyring = false;
    } else if (m_passwordInKeyring && BeaconIPPwd == m_loadedPassword) {
      keyringHoldsIt = true;
    } else {
      // When the write fails, m_passwordInKeyring becomes false and control falls through to the
      // scrambled form below.
      keyringHoldsIt = m_secrets->writeSecret(kPasswordKey, BeaconIPPwd);
      m_passwordInKeyring = keyringHoldsIt;
    }
    if (keyringHoldsIt) {
      // The file keeps no trace of the password once the keyring has it.
      m_store.setValue(kSection, kPasswordKey, QString());
      m_scrambledInFile = false;
      m_loadedPassword = BeaconIPPwd;
      return;
    }
  }
  // No secret store: the scrambled form, rewritten only when the password
  // changed (a fresh seed would otherwise change the file at every exit).
  if (BeaconIPPwd != m_loadedPassword || (BeaconIPPwd.isEmpty() && m_scrambledInFile) ||
      (!BeaconIPPwd.isEmpty() && !m_scrambledInFile)) {
    const QString scrambled =
        BeaconIPPwd.isEmpty()
            ? QString()
            : QString::fromLatin1(PasswordScramble::Scramble(cp1252::fromQString(BeaconIPPwd)));
    m_store.setValue(kSection, kPasswordKey, scrambled);
    m_scrambledInFile = !scrambled.isEmpty();
    m_loadedPassword = BeaconIPPwd;
  }
}

bool clsGameOptions::Save() {
  auto put = [this](const QString &name, const QString &value) {
    m_store.setValue(kSection, name, value);
  };
  put(QStringLiteral("ServerPort"), QString::number(ServerPort));
  put(QStringLiteral("NickName"), NickName);
  put(QStringLiteral("ScoreMode"), QString::number(ScoreMode));
  put(QStringLiteral("MotifFolder"), MotifDirectory);
  put(QStringLiteral("Duration"), QString::number(Duration));
  for (int i = 0; i < kHostAddressCount; ++i)
    put(QStringLiteral("LastIPAddress%1").arg(i), m_hostAddresses[static_cast<std::size_t>(i)]);
  put(QStringLiteral("ShowSolver"), boolText(ShowSolver));
  put(QStringLiteral("MaskedWords"), boolText(MaskedWords));
  put(QStringLiteral("ExtendedStatistics"), boolText(ExtStatistics));
  put(QStringLiteral("Dictionary"), Dictionary);
  for (int i = 0; i < kSoundCount; ++i)
    put(QStringLiteral("Sound%1").arg(i), m_sounds[static_cast<std::size_t>(i)]);
  put(QStringLiteral("SoundActive"), boolText(SoundActive));
  put(QStringLiteral("CubeLayoutLanguage"), QString::number(CubeLayoutLanguage));
  put(QStringLiteral("CubeLayout"), CubeCustomLayout);
  put(QStringLiteral("ScoreUnique"), boolText(ScoreUniqueWords));
  put(QStringLiteral("TournamentMode"), QString::number(TournamentMode));
  put(QStringLiteral("ScoreLimit"), QString::number(ScoreLimit));
  put(QStringLiteral("ComputerOpponent"), QString::number(ComputerOpponent));
  put(QStringLiteral("DefinitionsApp"), DefinitionsApp);
  put(QStringLiteral("UseBeaconIP"), boolText(UseBeaconIP));
  put(QStringLiteral("BeaconIPUser"), BeaconIPUser);
  // SavePassword only sets values; the single sync after it writes everything, and its result is
  // what Save returns.
  SavePassword();
  return m_store.sync();
}

QString clsGameOptions::LatestHostAddresses(int index) const {
  if (index < 0 || index >= kHostAddressCount)
    return {};
  return m_hostAddresses[static_cast<std::size_t>(index)];
}

void clsGameOptions::AddHostAddress(const QString &address) {
  // Starting from the last slot makes a new address push out the oldest, while a known address is
  // lifted from where it stands. For example, [A, B, C] with B gives [B, A, C], and with D gives
  // [D, A, B].
  int from = kHostAddressCount - 1;
  for (int i = 0; i < kHostAddressCount; ++i) {
    if (m_hostAddresses[static_cast<std::size_t>(i)] == address) {
      from = i;
      break;
    }
  }
  for (int i = from; i > 0; --i)
    m_hostAddresses[static_cast<std::size_t>(i)] = m_hostAddresses[static_cast<std::size_t>(i - 1)];
  m_hostAddresses[0] = address;
}

QString clsGameOptions::Sound(int index) const {
  if (index < 0 || index >= kSoundCount)
    return {};
  return m_sounds[static_cast<std::size_t>(index)];
}

void clsGameOptions::SetSound(int index, const QString &eventName) {
  if (index >= 0 && index < kSoundCount)
    m_sounds[static_cast<std::size_t>(index)] = eventName;
}

void clsGameOptions::PlaySound(int index) const {
  if (!SoundActive || !m_soundPlayer || index < 0 || index >= kSoundCount)
    return;
  const QString &name = m_sounds[static_cast<std::size_t>(index)];
  if (!name.isEmpty())
    m_soundPlayer(name);
}

QString clsGameOptions::DefaultDictionary() const {
  QString wanted;
  // Only the three language offsets name a wanted dictionary; any other offset, such as -1, falls
  // back to the last file listed.
  switch (m_context.langOffset) {
  case 0: wanted = QStringLiteral("Español"); break;
  case 1000: wanted = QStringLiteral("English"); break;
  case 2000: wanted = QStringLiteral("Italiano"); break;
  default: break;
  }
  QString last;
  for (const QString &folder :
       ProgramFolders::dataSearchPath(QStringLiteral("lettrix"), m_context.programFolder)) {
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.lex")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
      // Strips the four characters of the ".lex" extension.
      const QString name = file.left(file.size() - 4);
      if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
        return name;
      last = name;
    }
  }
  return last;
}

bool clsGameOptions::IsDictionaryName(const QString &name) {
  if (name.isEmpty())
    return false;
  // An absolute path is accepted here without looking at the disk; DictionaryFilePath checks that
  // the file exists.
  if (QDir::isAbsolutePath(name))
    return true;
  // A bare name is looked up along the data search path; anything with a
  // folder in it would be taken relative to each folder of that path.
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

QString clsGameOptions::DictionaryFilePath(const QString &name, const QString &programFolder) {
  if (!IsDictionaryName(name))
    return {};
  const QString fileName = name + QStringLiteral(".lex");
  if (QDir::isAbsolutePath(name))
    return QFileInfo(fileName).isFile() ? QFileInfo(fileName).absoluteFilePath() : QString();
  return ProgramFolders::findDataFile(QStringLiteral("lettrix"), programFolder, fileName);
}

QString clsGameOptions::DictionaryPath() const {
  return DictionaryFilePath(Dictionary, m_context.programFolder);
}

QString clsGameOptions::DefaultDefinitionsApp() const {
  QString program = QDir(m_context.programFolder).filePath(QStringLiteral("vocalink"));
  // Quoted when the path holds a space, so the path stays one piece ahead of the switches appended
  // below.
  if (program.contains(QLatin1Char(' ')))
    program = QLatin1Char('"') + program + QLatin1Char('"');
  switch (m_context.langOffset) {
  case 0: return program + QStringLiteral(" /f0 /t0 /d0");
  case 1000: return program + QStringLiteral(" /f1 /t1 /d0");
  case 2000: return program + QStringLiteral(" /f5 /t5 /d0");
  // Other offsets, such as -1, get the program with no switches.
  default: return program;
  }
}
