/*
 * Tests the settings store, the data folder lookup and the QString boundary of the code page, each
 * against real files in one temporary folder. init runs before each test and points
 * XDG_CONFIG_HOME and XDG_DATA_HOME into that folder, so the store and the search path resolve
 * there and a test that changes a variable does not affect the next. The folder lives as long as
 * the test object, so files written by one test stay for later ones.
 */
#include <QTemporaryDir>
#include <QTest>

#include <QFile>

#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "common/SettingsStore.h"

// Settings file layout, the QSettings traps and folder lookup, each against a
// real file in a temporary folder.
class tst_SettingsStore final : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
  }

  void fileLivesUnderXdgConfigHome() {
    SettingsStore store(QStringLiteral("Lettrix"));
    // The file path is the config home, then a folder and a file both named after the program.
    QCOMPARE(store.filePath(), m_home.path() + QStringLiteral("/Lettrix/Lettrix.conf"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("Duration"), QStringLiteral("3"));
    QVERIFY(store.sync());
    // sync reports success and the file is then on disk.
    QVERIFY(QFile::exists(store.filePath()));
  }

  void relativeXdgConfigHomeIsIgnored() {
    // A relative value is not used; the config home falls back to a folder under the home
    // directory.
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    QVERIFY(ProgramFolders::configHome().startsWith(QDir::homePath()));
  }

  void valuesSurviveARestartAsTheSameTexts() {
    {
      SettingsStore store(QStringLiteral("Vocalink"));
      store.setValue(QStringLiteral("Find"), QStringLiteral("RegExp"), QStringLiteral("True"));
      store.setValue(QStringLiteral("Hotkeys"), QStringLiteral("Default"), QStringLiteral("4,121"));
      store.setValue(QStringLiteral("General"), QStringLiteral("InterfaceLanguage"),
                     QStringLiteral("ca"));
      QVERIFY(store.sync());
    }
    // The first store is gone once its scope closes, so this one reads what was written to the
    // file.
    const SettingsStore again(QStringLiteral("Vocalink"));
    QCOMPARE(again.value(QStringLiteral("Find"), QStringLiteral("RegExp")), QStringLiteral("True"));
    QCOMPARE(again.value(QStringLiteral("Hotkeys"), QStringLiteral("Default")),
             QStringLiteral("4,121"));
    QCOMPARE(again.value(QStringLiteral("General"), QStringLiteral("InterfaceLanguage")),
             QStringLiteral("ca"));
    // A missing key gives the default passed as the third argument.
    QCOMPARE(again.value(QStringLiteral("Find"), QStringLiteral("Missing"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));

    // "General" keys are top-level keys of the file, never a [%General] group.
    QFile file(again.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("%General"));
    QVERIFY(text.contains("InterfaceLanguage=ca"));
  }

  void handWrittenCommaValueReadsAsOneText() {
    const QString path = m_home.path() + QStringLiteral("/hand.conf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Hotkeys]\nHotkey1=2,81\nHotkey2=\n");
    file.close();
    // Written without quotes, a comma value could be read by QSettings as a list; the store must
    // give back the whole text, and an empty value counts as present, giving an empty text rather
    // than the default.
    const SettingsStore store = SettingsStore::atPath(path);
    QCOMPARE(store.value(QStringLiteral("Hotkeys"), QStringLiteral("Hotkey1")),
             QStringLiteral("2,81"));
    QCOMPARE(store.value(QStringLiteral("Hotkeys"), QStringLiteral("Hotkey2"), QStringLiteral("x")),
             QString());
  }

  void damagedFileFallsBackToDefaults() {
    const QString path = m_home.path() + QStringLiteral("/damaged.conf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x00\xff[[[garbage\n=\n[Options\nDuration\n", 40);
    file.close();
    // Unreadable content does not stop the store from opening, and a key it cannot find gives back
    // the default.
    const SettingsStore store = SettingsStore::atPath(path);
    QCOMPARE(
        store.value(QStringLiteral("Options"), QStringLiteral("Duration"), QStringLiteral("2")),
        QStringLiteral("2"));
  }

  void dataFilesFoundInSearchOrder() {
    const QString programFolder = m_home.path() + QStringLiteral("/bin");
    const QString userFolder = m_home.path() + QStringLiteral("/data/lettrix");
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QDir().mkpath(userFolder));
    const QString name = QStringLiteral("Español.lex");
    // With no copy anywhere the lookup gives an empty path.
    QVERIFY(ProgramFolders::findDataFile(QStringLiteral("lettrix"), programFolder, name).isEmpty());

    QFile user(userFolder + QLatin1Char('/') + name);
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.close();
    QCOMPARE(ProgramFolders::findDataFile(QStringLiteral("lettrix"), programFolder, name),
             user.fileName());

    // An installation in any prefix: <prefix>/bin beside <prefix>/share.
    const QString shareFolder = m_home.path() + QStringLiteral("/share/lettrix");
    QVERIFY(QDir().mkpath(shareFolder));
    QFile shared(shareFolder + QLatin1Char('/') + name);
    QVERIFY(shared.open(QIODevice::WriteOnly));
    shared.close();
    // Each copy placed higher in the order takes over: the user data folder alone is found, then
    // the share folder beside the program's bin folder wins over it, then the program folder wins
    // over both.
    QCOMPARE(ProgramFolders::findDataFile(QStringLiteral("lettrix"), programFolder, name),
             shared.fileName());

    QFile own(programFolder + QLatin1Char('/') + name);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QCOMPARE(ProgramFolders::findDataFile(QStringLiteral("lettrix"), programFolder, name),
             own.fileName());

    // The program folder is passed with a trailing slash yet comes back as the first entry without
    // one.
    const QStringList path = ProgramFolders::dataSearchPath(QStringLiteral("lettrix"),
                                                            programFolder + QStringLiteral("/"));
    QCOMPARE(path.value(0), programFolder);
    QCOMPARE(path.value(1), shareFolder);
    QCOMPARE(path.last(), userFolder);
  }

  void qstringBoundaryConversion() {
    QCOMPARE(cp1252::toQString("a\xF1o \x80"), QStringLiteral("año €"));
    // Characters outside the page become one '?' each, the emoji included although it takes two
    // UTF-16 units in a QString.
    QCOMPARE(cp1252::fromQString(QStringLiteral("año € α 😀")), std::string("a\xF1o \x80 ? ?"));
  }

private:
  QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_SettingsStore.moc"
