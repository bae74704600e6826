/*
 * Tests clsGameOptions against a real settings file. Before each slot, a fresh temporary home is
 * made, XDG_CONFIG_HOME and XDG_DATA_HOME point into it, and a 'prog dir' folder inside it is the
 * program folder where .lex files are searched. open() builds a clsGameOptions from the
 * SettingsStore named 'Lettrix', a language offset and that folder, with an optional secret store.
 * Values set on an instance are in the file once it is destroyed, so most tests scope an instance
 * in a block and then read the file with confText() or open a second instance. The slots cover
 * defaults, round trips, text conversion, range fallbacks, dictionary lookup, the lookup-tool
 * command, recent hosts, sounds, and where the password is kept.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "options/SecretStore.h"
#include "options/clsGameOptions.h"

// Options against a real settings file in a temporary XDG_CONFIG_HOME, with a
// temporary program folder for the dictionary files.
class tst_clsGameOptions final : public QObject {
  Q_OBJECT

private:
  // Recreated in init() before every slot, so each test starts with no settings file and an empty
  // program folder. Replacing it destroys the previous QTemporaryDir, which removes that folder.
  std::unique_ptr<QTemporaryDir> m_home;
  // Contains a space ('prog dir'), which makes the lookup-tool path get quoted.
  // definitionsAppPointsAtTheLookupToolBesideTheGame changes it to a folder without a space.
  QString m_programFolder;

  // The path SettingsStore uses for the name 'Lettrix' under the current XDG_CONFIG_HOME.
  QString confPath() const { return SettingsStore::defaultPath(QStringLiteral("Lettrix")); }
  // Gives an empty string when the file does not exist yet.
  QString confText() const {
    QFile file(confPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // By the tests' expectations, offset 0 picks Español, 1000 picks English and 2000 finds no
  // Italian match. Without a secret store, the password falls back to a scrambled value in the
  // file.
  std::unique_ptr<clsGameOptions> open(int langOffset = 1000, ISecretStore *secrets = nullptr) {
    return std::make_unique<clsGameOptions>(SettingsStore(QStringLiteral("Lettrix")),
                                            clsGameOptions::Context{langOffset, m_programFolder},
                                            secrets);
  }
  // Creates or truncates an empty file in the program folder; an empty file is enough for the
  // options to find a dictionary by name.
  void touch(const QString &name) {
    QFile file(m_programFolder + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // Creates the config folder first, because a fresh home has none, then replaces the whole file
  // with the given text.
  void writeConf(const QString &text) {
    QDir().mkpath(QFileInfo(confPath()).absolutePath());
    QFile file(confPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }

private slots:
  // Runs before every slot. The variables are set in this process, so SettingsStore and the data
  // search path read the new folders.
  void init() {
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_CONFIG_HOME", (m_home->path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
    m_programFolder = m_home->path() + QStringLiteral("/prog dir");
    QVERIFY(QDir().mkpath(m_programFolder));
  }

  void missingValuesGiveTheDefaults() {
    auto options = open();
    QCOMPARE(options->ServerPort, 2375);
    QCOMPARE(options->NickName, QString());
    QCOMPARE(options->ScoreMode, 0);
    QCOMPARE(options->MotifDirectory, m_programFolder + QStringLiteral("/Motifs"));
    QCOMPARE(options->Duration, 2);
    QVERIFY(options->ShowSolver);
    QVERIFY(options->MaskedWords);
    QVERIFY(options->ExtStatistics);
    QVERIFY(options->SoundActive);
    QCOMPARE(options->CubeLayoutLanguage, 1);
    // The default custom layout is clsBoard's English layout converted from cp1252.
    QCOMPARE(options->CubeCustomLayout,
             cp1252::toQString(clsBoard().GetLanguageLayout(clsBoard::kLayoutEnglish)));
    QVERIFY(options->ScoreUniqueWords);
    QCOMPARE(options->TournamentMode, 0);
    QCOMPARE(options->ScoreLimit, 200);
    QVERIFY(!options->UseBeaconIP);
    QCOMPARE(options->BeaconIPUser, QString());
    QCOMPARE(options->BeaconIPPwd, QString());
    for (int i = 0; i < 3; ++i)
      QCOMPARE(options->LatestHostAddresses(i), QString());
    // Ten names for indexes 0 to 9; indexes 5 through 8 all use 'bell'.
    const QStringList sounds = {"network-connectivity-established",
                                "device-added",
                                "message-new-instant",
                                "dialog-information",
                                "complete",
                                "bell",
                                "bell",
                                "bell",
                                "bell",
                                "service-logout"};
    for (int i = 0; i < 10; ++i)
      QCOMPARE(options->Sound(i), sounds[i]);
  }

  void valuesRoundTripThroughTheSettingsFile() {
    {
      // The first instance is destroyed at the end of this block, and that is what writes the file
      // checked below.
      auto options = open();
      options->ServerPort = 4000;
      options->NickName = QStringLiteral("Peña");
      options->Duration = 5;
      options->ShowSolver = false;
      options->MaskedWords = false;
      options->ExtStatistics = false;
      options->Dictionary = QStringLiteral("Italiano");
      options->SoundActive = false;
      options->CubeLayoutLanguage = 3;
      // A 150-character layout containing the non-ASCII 'Ñ' checks that text outside ASCII
      // survives the file.
      options->CubeCustomLayout = QStringLiteral("ABCDEFÑ") + QString(143, QLatin1Char('Z'));
      options->ScoreUniqueWords = false;
      options->TournamentMode = 1;
      options->ScoreLimit = 350;
      options->DefinitionsApp = QStringLiteral("/opt/x/vocalink /f1");
      options->UseBeaconIP = true;
      options->BeaconIPUser = QStringLiteral("me");
      options->SetSound(9, QStringLiteral("phone-incoming-call"));
      options->AddHostAddress(QStringLiteral("10.0.0.1"));
      options->AddHostAddress(QStringLiteral("host.example"));
    }
    const QString text = confText();
    // Some keys are stored under names other than their fields: ScoreUniqueWords as ScoreUnique
    // and ExtStatistics as ExtendedStatistics. Booleans are written as True or False.
    QVERIFY(text.contains(QLatin1String("[Options]")));
    QVERIFY(text.contains(QLatin1String("ShowSolver=False")));
    QVERIFY(text.contains(QLatin1String("MaskedWords=False")));
    QVERIFY(text.contains(QLatin1String("ServerPort=4000")));
    QVERIFY(text.contains(QLatin1String("LastIPAddress1=10.0.0.1")));
    QVERIFY(text.contains(QLatin1String("ScoreUnique=False")));
    QVERIFY(text.contains(QLatin1String("ExtendedStatistics=False")));

    auto back = open();
    QCOMPARE(back->ServerPort, 4000);
    QCOMPARE(back->NickName, QStringLiteral("Peña"));
    QCOMPARE(back->Duration, 5);
    QVERIFY(!back->ShowSolver);
    QVERIFY(!back->MaskedWords);
    QVERIFY(!back->ExtStatistics);
    QCOMPARE(back->Dictionary, QStringLiteral("Italiano"));
    QVERIFY(!back->SoundActive);
    QCOMPARE(back->CubeLayoutLanguage, 3);
    QCOMPARE(back->CubeCustomLayout, QStringLiteral("ABCDEFÑ") + QString(143, QLatin1Char('Z')));
    QVERIFY(!back->ScoreUniqueWords);
    QCOMPARE(back->TournamentMode, 1);
    QCOMPARE(back->ScoreLimit, 350);
    QCOMPARE(back->DefinitionsApp, QStringLiteral("/opt/x/vocalink /f1"));
    QVERIFY(back->UseBeaconIP);
    QCOMPARE(back->BeaconIPUser, QStringLiteral("me"));
    QCOMPARE(back->Sound(9), QStringLiteral("phone-incoming-call"));
    // Newest first: host.example, added last, is index 0.
    QCOMPARE(back->LatestHostAddresses(0), QStringLiteral("host.example"));
    QCOMPARE(back->LatestHostAddresses(1), QStringLiteral("10.0.0.1"));
  }

  void storedTextsConvertLikeTheOriginalStore() {
    // 'False' and '0' read as false, and '-1' and lowercase 'true' read as true. 'banana' and
    // 'abc' cannot be converted, so ScoreUnique and ScoreLimit keep their defaults of true and
    // 200.
    writeConf(QStringLiteral("[Options]\nShowSolver=False\nMaskedWords=0\nSoundActive=-1\n"
                             "ExtendedStatistics=true\nScoreUnique=banana\nDuration=4\n"
                             "ScoreLimit=abc\n"));
    auto options = open();
    QVERIFY(!options->ShowSolver);
    QVERIFY(!options->MaskedWords);
    QVERIFY(options->SoundActive);
    QVERIFY(options->ExtStatistics);
    QVERIFY(options->ScoreUniqueWords); // unconvertible: the default
    QCOMPARE(options->Duration, 4);
    QCOMPARE(options->ScoreLimit, 200);
  }

  // A value edited by hand or left by another version is read only within
  // its rule; outside it the default holds, as for an unreadable value.
  void storedValuesOutOfRangeFallBackToTheirDefaults() {
    // English.lex must exist, so the rejected dictionary cases fall back to the name 'English'.
    touch(QStringLiteral("English.lex"));
    const QString english =
        cp1252::toQString(clsBoard().GetLanguageLayout(clsBoard::kLayoutEnglish));
    const QString spanish =
        cp1252::toQString(clsBoard().GetLanguageLayout(clsBoard::kLayoutSpanish));
    const QString absolute = m_home->path() + QStringLiteral("/elsewhere/Mine");
    struct Case {
      const char *Name;
      QString Key;
      QString Stored;
      QString Expected;
    };
    // Ranges read off the cases: Duration 1 to 5 or else 2, ScoreLimit 0 to 99999 or else 200,
    // TournamentMode 0 to 1 or else 0, ServerPort 1024 to 49151 or else 2375, and
    // CubeLayoutLanguage 0 to 3 or else 1. 65537 is 2^16 + 1, so a value cut to 16 bits would read
    // as 1, a valid duration; the expected 2 shows the whole number is judged.
    const std::vector<Case> cases{
        {"duration 1", "Duration", "1", "1"},
        {"duration 5", "Duration", "5", "5"},
        {"duration 0", "Duration", "0", "2"},
        {"duration -1", "Duration", "-1", "2"},
        {"duration 6", "Duration", "6", "2"},
        {"duration 12", "Duration", "12", "2"},
        {"duration 99999", "Duration", "99999", "2"},
        {"duration 65537", "Duration", "65537", "2"},
        {"score limit 0", "ScoreLimit", "0", "0"},
        {"score limit 99999", "ScoreLimit", "99999", "99999"},
        {"score limit 100000", "ScoreLimit", "100000", "200"},
        {"score limit -1", "ScoreLimit", "-1", "200"},
        {"score limit beyond 32 bits", "ScoreLimit", "4294967496", "200"},
        {"tournament 1", "TournamentMode", "1", "1"},
        {"tournament 2", "TournamentMode", "2", "0"},
        {"tournament 12", "TournamentMode", "12", "0"},
        {"tournament -1", "TournamentMode", "-1", "0"},
        {"port 1024", "ServerPort", "1024", "1024"},
        {"port 49151", "ServerPort", "49151", "49151"},
        {"port 1023", "ServerPort", "1023", "2375"},
        {"port 49152", "ServerPort", "49152", "2375"},
        {"port 70000", "ServerPort", "70000", "2375"},
        {"layout number 0", "CubeLayoutLanguage", "0", "0"},
        {"layout number 3", "CubeLayoutLanguage", "3", "3"},
        {"layout number 4", "CubeLayoutLanguage", "4", "1"},
        {"layout number -1", "CubeLayoutLanguage", "-1", "1"},
        {"Spanish letters as custom layout", "CubeLayout", spanish, spanish},
        {"custom layout too short", "CubeLayout", "HELLO", english},
        {"custom layout one letter long", "CubeLayout", english + QStringLiteral("A"), english},
        {"custom layout in lower case", "CubeLayout", english.toLower(), english},
        {"custom layout with digits", "CubeLayout", QString(150, QLatin1Char('7')), english},
        {"custom layout with blanks", "CubeLayout", QString(150, QLatin1Char(' ')), english},
        {"custom layout with accents", "CubeLayout", QString(150, QChar(0xC9)), english},
        {"dictionary name", "Dictionary", "Words", "Words"},
        {"dictionary by absolute path", "Dictionary", absolute, absolute},
        {"dictionary up two folders", "Dictionary", "../../x", "English"},
        {"dictionary in a subfolder", "Dictionary", "sub/x", "English"},
        {"dictionary with a backslash", "Dictionary", "..\\x", "English"},
        {"dictionary named ..", "Dictionary", "..", "English"},
    };
    for (const Case &c : cases) {
      // Each case starts with no file, so the file holds only the key under test.
      QFile::remove(confPath());
      {
        // The store is written and destroyed before open() reads the file, and sync() must report
        // success.
        SettingsStore store(QStringLiteral("Lettrix"));
        store.setValue(QStringLiteral("Options"), c.Key, c.Stored);
        QVERIFY(store.sync());
      }
      auto options = open();
      // The key picks which field is read back as text; any key not listed here is read from
      // Dictionary.
      QString read;
      if (c.Key == QLatin1String("Duration"))
        read = QString::number(options->Duration);
      else if (c.Key == QLatin1String("ScoreLimit"))
        read = QString::number(options->ScoreLimit);
      else if (c.Key == QLatin1String("TournamentMode"))
        read = QString::number(options->TournamentMode);
      else if (c.Key == QLatin1String("ServerPort"))
        read = QString::number(options->ServerPort);
      else if (c.Key == QLatin1String("CubeLayoutLanguage"))
        read = QString::number(options->CubeLayoutLanguage);
      else if (c.Key == QLatin1String("CubeLayout"))
        read = options->CubeCustomLayout;
      else
        read = options->Dictionary;
      QVERIFY2(read == c.Expected, qPrintable(QStringLiteral("%1: read %2, expected %3")
                                                  .arg(QLatin1String(c.Name), read, c.Expected)));
    }
  }

  // The dictionary is a file on the data search path or an absolute path,
  // never a path relative to the search folders.
  void dictionaryPathTakesNamesAndAbsolutePathsOnly() {
    touch(QStringLiteral("English.lex"));
    // A real file one folder above the program folder.
    QFile outside(m_home->path() + QStringLiteral("/Outside.lex"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    const QString elsewhere = m_home->path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QFile mine(elsewhere + QStringLiteral("/Mine.lex"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.close();

    // '../Outside' names a real file one folder above the program folder, yet it is refused and
    // replaced by English.
    writeConf(QStringLiteral("[Options]\nDictionary=../Outside\n"));
    {
      auto options = open();
      QCOMPARE(options->Dictionary, QStringLiteral("English"));
      QCOMPARE(options->DictionaryPath(), m_programFolder + QStringLiteral("/English.lex"));
      // The fallback is stored at once, like a first choice.
      QVERIFY(confText().contains(QLatin1String("Dictionary=English")));
      // When the field is set directly, a relative path is not corrected, but DictionaryPath()
      // returns empty for it.
      options->Dictionary = QStringLiteral("../Outside");
      QCOMPARE(options->DictionaryPath(), QString());
      // An absolute path has '.lex' appended to find Mine.lex.
      options->Dictionary = elsewhere + QStringLiteral("/Mine");
      QCOMPARE(options->DictionaryPath(), elsewhere + QStringLiteral("/Mine.lex"));
    }
    // Saved and read back, the absolute path still finds its file.
    auto back = open();
    QCOMPARE(back->Dictionary, elsewhere + QStringLiteral("/Mine"));
    QCOMPARE(back->DictionaryPath(), elsewhere + QStringLiteral("/Mine.lex"));
    // An absolute path to a file that does not exist also gives an empty path.
    back->Dictionary = elsewhere + QStringLiteral("/Missing");
    QCOMPARE(back->DictionaryPath(), QString());
  }

  void defaultDictionaryFollowsTheInterfaceLanguage() {
    touch(QStringLiteral("English.lex"));
    touch(QStringLiteral("Español.lex"));
    // A folder named Folder.lex must not count. If it did, the offset 2000 case below could end on
    // 'Folder' instead of Español.
    QDir(m_programFolder).mkdir(QStringLiteral("Folder.lex"));
    {
      auto options = open(1000);
      QCOMPARE(options->Dictionary, QStringLiteral("English"));
      // Stored at once, before the options are released.
      QVERIFY(confText().contains(QLatin1String("Dictionary=English")));
      QCOMPARE(options->DictionaryPath(), m_programFolder + QStringLiteral("/English.lex"));
    }
    QFile::remove(confPath());
    QCOMPARE(open(0)->Dictionary, QStringLiteral("Español"));
    QFile::remove(confPath());
    // No match for Italian: the last name listed.
    QCOMPARE(open(2000)->Dictionary, QStringLiteral("Español"));
    QFile::remove(confPath());

    QFile::remove(m_programFolder + QStringLiteral("/English.lex"));
    QFile::remove(m_programFolder + QStringLiteral("/Español.lex"));
    touch(QStringLiteral("Italiano.lex"));
    // With only Italiano.lex present, offset 0 finds no Spanish dictionary and takes the one file
    // there.
    QCOMPARE(open(0)->Dictionary, QStringLiteral("Italiano"));
    QFile::remove(confPath());
    QFile::remove(m_programFolder + QStringLiteral("/Italiano.lex"));
    // The user's own data folder is searched too.
    const QString userData = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/lettrix");
    // The user data folder is $XDG_DATA_HOME/lettrix. The lowercase italiano.lex there is found
    // for offset 2000 and keeps its lowercase name.
    QVERIFY(QDir().mkpath(userData));
    QFile file(userData + QStringLiteral("/italiano.lex"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto options = open(2000);
    QCOMPARE(options->Dictionary, QStringLiteral("italiano"));
    QCOMPARE(options->DictionaryPath(), userData + QStringLiteral("/italiano.lex"));
    // A name that matches no file gives an empty path.
    options->Dictionary = QStringLiteral("Missing");
    QCOMPARE(options->DictionaryPath(), QString());
  }

  // With no .lex file in the program folder or the user data folder, Dictionary stays empty.
  void noDictionaryGivesAnEmptyName() { QCOMPARE(open()->Dictionary, QString()); }

  // The command quotes the tool path, because the program folder has a space, then adds flags by
  // offset: 0 gives /f0 /t0 /d0, 1000 gives /f1 /t1 /d0, 2000 gives /f5 /t5 /d0, and -1 adds none.
  void definitionsAppPointsAtTheLookupToolBesideTheGame() {
    const QString quoted = QLatin1Char('"') + m_programFolder + QStringLiteral("/vocalink\"");
    QCOMPARE(open(0)->DefinitionsApp, quoted + QStringLiteral(" /f0 /t0 /d0"));
    QFile::remove(confPath());
    QCOMPARE(open(1000)->DefinitionsApp, quoted + QStringLiteral(" /f1 /t1 /d0"));
    QFile::remove(confPath());
    QCOMPARE(open(2000)->DefinitionsApp, quoted + QStringLiteral(" /f5 /t5 /d0"));
    QFile::remove(confPath());
    QCOMPARE(open(-1)->DefinitionsApp, quoted);
    QFile::remove(confPath());
    // In a folder without a space, the tool path is written without quotes.
    m_programFolder = m_home->path() + QStringLiteral("/bin");
    QCOMPARE(open(1000)->DefinitionsApp, m_programFolder + QStringLiteral("/vocalink /f1 /t1 /d0"));
  }

  void hostAddressesKeepTheLastThree() {
    auto options = open();
    options->AddHostAddress(QStringLiteral("c"));
    options->AddHostAddress(QStringLiteral("b"));
    options->AddHostAddress(QStringLiteral("a")); // a, b, c
    options->AddHostAddress(QStringLiteral("b")); // second place moves first
    QCOMPARE(options->LatestHostAddresses(0), QStringLiteral("b"));
    QCOMPARE(options->LatestHostAddresses(1), QStringLiteral("a"));
    QCOMPARE(options->LatestHostAddresses(2), QStringLiteral("c"));
    options->AddHostAddress(QStringLiteral("d")); // the oldest drops out
    QCOMPARE(options->LatestHostAddresses(0), QStringLiteral("d"));
    QCOMPARE(options->LatestHostAddresses(1), QStringLiteral("b"));
    QCOMPARE(options->LatestHostAddresses(2), QStringLiteral("a"));
    // Adding the newest address again changes nothing. Index 3 is past the three kept and reads as
    // empty.
    options->AddHostAddress(QStringLiteral("d"));
    QCOMPARE(options->LatestHostAddresses(1), QStringLiteral("b"));
    QCOMPARE(options->LatestHostAddresses(3), QString());
  }

  void soundsPlayOnlyWhenActive() {
    auto options = open();
    QStringList played;
    options->SetSoundPlayer([&](const QString &name) { played << name; });
    // Index 4 plays 'complete'. Index 10 is past the ten sounds and plays nothing.
    options->PlaySound(4);
    options->PlaySound(10);
    QCOMPARE(played, QStringList{QStringLiteral("complete")});
    options->SoundActive = false;
    // With SoundActive false, no index reaches the player.
    for (int i = 0; i < 10; ++i)
      options->PlaySound(i);
    QCOMPARE(played.size(), 1);
  }

  void passwordGoesToTheSecretStore() {
    MemorySecretStore keyring;
    {
      auto options = open(1000, &keyring);
      options->BeaconIPUser = QStringLiteral("me");
      options->BeaconIPPwd = QStringLiteral("hunter2");
    }
    // The file keeps an empty BeaconIPPwd entry; either line ending is accepted.
    QVERIFY(!confText().contains(QLatin1String("hunter2")));
    QVERIFY(confText().contains(QLatin1String("BeaconIPPwd=\n")) ||
            confText().contains(QLatin1String("BeaconIPPwd=\r\n")));
    QCOMPARE(keyring.readSecret(QStringLiteral("BeaconIPPwd")).value, QStringLiteral("hunter2"));
    // Reading back an unchanged password must not write to the keyring again.
    const int writes = keyring.writeCount();
    {
      auto options = open(1000, &keyring);
      QCOMPARE(options->BeaconIPPwd, QStringLiteral("hunter2"));
    }
    QCOMPARE(keyring.writeCount(), writes); // unchanged: not written again
    {
      auto options = open(1000, &keyring);
      // Clearing the field removes the keyring entry once the instance is destroyed.
      options->BeaconIPPwd.clear();
    }
    QVERIFY(!keyring.contains(QStringLiteral("BeaconIPPwd")));
  }

  void scrambledPasswordMovesIntoTheKeyringAtTheNextSave() {
    {
      auto options = open(1000, nullptr); // no keyring: the scrambled fallback
      options->BeaconIPUser = QStringLiteral("me");
      options->BeaconIPPwd = QStringLiteral("pässword");
    }
    const QString stored = confText();
    QVERIFY(!stored.contains(QLatin1String("pässword")));
    // Without a keyring, the file holds a non-empty scrambled value instead of the password text.
    QVERIFY(!stored.contains(QLatin1String("BeaconIPPwd=\n")));
    {
      auto options = open(1000, nullptr);
      QCOMPARE(options->BeaconIPPwd, QStringLiteral("pässword"));
    }
    // Loading and destroying without a change leaves the file text identical.
    QCOMPARE(confText(), stored); // unchanged password, unchanged file
    MemorySecretStore keyring;
    {
      // Once a keyring is given, the scrambled value is read, moved into the keyring on
      // destruction, and the file entry is emptied.
      auto options = open(1000, &keyring);
      QCOMPARE(options->BeaconIPPwd, QStringLiteral("pässword"));
    }
    QCOMPARE(keyring.readSecret(QStringLiteral("BeaconIPPwd")).value, QStringLiteral("pässword"));
    QVERIFY(confText().contains(QLatin1String("BeaconIPPwd=\n")));
  }

  void unavailableKeyringFallsBackToTheScrambledValue() {
    MemorySecretStore keyring;
    keyring.setAvailable(false);
    {
      auto options = open(1000, &keyring);
      options->BeaconIPUser = QStringLiteral("me");
      options->BeaconIPPwd = QStringLiteral("topsecret");
    }
    // While the keyring is unavailable, the password goes into the file scrambled, as if there
    // were no keyring.
    QVERIFY(!confText().contains(QLatin1String("topsecret")));
    QVERIFY(!confText().contains(QLatin1String("BeaconIPPwd=\n")));
    keyring.setAvailable(true);
    // When the keyring is available again, the scrambled value is read and then copied into it
    // when the temporary instance is destroyed.
    QCOMPARE(open(1000, &keyring)->BeaconIPPwd, QStringLiteral("topsecret"));
    QVERIFY(keyring.contains(QStringLiteral("BeaconIPPwd")));
  }

  void noAccountLeavesTheKeyringAlone() {
    MemorySecretStore keyring;
    { auto options = open(1000, &keyring); }
    { auto options = open(1000, &keyring); }
    // With no user name set, opening and closing twice must neither read nor write the keyring.
    QCOMPARE(keyring.readCount(), 0);
    QCOMPARE(keyring.writeCount(), 0);
  }

  void silentKeyringCountsAsUnavailable() {
    // A service name on a session bus that is not there: the store must give
    // up within its timeout rather than hang.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    KeychainSecretStore keyring(QStringLiteral("LettrixTest"), std::chrono::milliseconds(1000));
    QElapsedTimer clock;
    clock.start();
    const auto result = keyring.readSecret(QStringLiteral("BeaconIPPwd"));
    QCOMPARE(result.status, ISecretStore::ReadStatus::Unavailable);
    QVERIFY(!keyring.writeSecret(QStringLiteral("BeaconIPPwd"), QStringLiteral("x")));
    // The failed read and the write after it must finish within 5 seconds together, although the
    // timeout is 1 second.
    QVERIFY(clock.elapsed() < 5000);
  }
};

QTEST_MAIN(tst_clsGameOptions)
#include "tst_clsGameOptions.moc"
