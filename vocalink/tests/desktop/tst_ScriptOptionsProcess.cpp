/*
 * Runs the built program as a child process with no display variables and a temporary settings
 * folder, then checks its exit codes and output. It covers the version and help options, refused
 * hot-key slots and unknown options, help in the stored interface language, and the program's
 * independence from the window libraries. runProgram is the one launcher every test uses, and
 * m_home is the settings folder all runs share. QtTest runs the slots in declaration order, so
 * versionHelpAndUnknown checks that the folder is still empty before helpSpeaksTheStoredLanguage
 * writes settings into it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ProjectVersion.h"
#include "common/SettingsStore.h"

// The real executable answers its "--" options without a display and
// without touching the settings.
class tst_ScriptOptionsProcess final : public QObject {
  Q_OBJECT

private:
  struct Result {
    // Stays -1 when runProgram times out and returns {}, so that run fails any comparison with 0
    // or 2.
    int exitCode = -1;
    QString out, err;
  };

  Result runProgram(const QStringList &args,
                    const QString &program = QStringLiteral(TEST_BIN_DIR "/vocalink")) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without any display variable, a child that tried to open a window would fail, so a passing
    // run shows that the option was answered without one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Points every settings read and write at m_home, so the emptiness check and the stored
    // language both concern this folder only.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

private slots:
  void versionHelpAndUnknown() {
    const Result version = runProgram({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("vocalink " PROJECT_VERSION_TEXT "\n"));

    const Result help = runProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("--version")));
    QVERIFY(help.out.startsWith(QStringLiteral("Usage:")));
    QVERIFY(help.out.contains(QStringLiteral("--lookup-selection [N]")));

    // Only hot keys 1 to 3 exist: anything else is refused before any reading or start.
    for (const QString &slot : {QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("x")}) {
      // "0" and "4" lie outside 1 to 3, and "x" is no number; each must end with code 2 and print
      // the usage only on standard error.
      const Result refused = runProgram({QStringLiteral("--lookup-selection"), slot});
      QCOMPARE(refused.exitCode, 2);
      QVERIFY(refused.out.isEmpty());
      QVERIFY(refused.err.contains(QStringLiteral("--lookup-selection [1|2|3]")));
    }

    const Result unknown = runProgram({QStringLiteral("--nonsense")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY(unknown.err.contains(QStringLiteral("--nonsense")));

    // Nothing was written to the settings folder.
    QVERIFY(QDir(m_home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  void helpSpeaksTheStoredLanguage() {
    SettingsStore store =
        SettingsStore::atPath(m_home.path() + QStringLiteral("/Vocalink/Vocalink.conf"));
    store.setValue(QStringLiteral("General"), QStringLiteral("InterfaceLanguage"),
                   QStringLiteral("ca"));
    // Written to disk before the child starts, otherwise the child could read the folder without
    // the language.
    QVERIFY(store.sync());
    const Result help = runProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Ús:")), qPrintable(help.out));
    QVERIFY(help.out.contains(QStringLiteral("mostra la versió")));
  }

  // The "--" options need none of the windows' libraries: the program is not linked to them,
  // a copy of it without its windows' module still answers, and asked for a window, the copy
  // says what it lacks.
  void commandLineToolsRunWithoutTheWindows() {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("--dynamic"), QStringLiteral(TEST_BIN_DIR "/vocalink")});
    // readelf --dynamic lists the libraries the program needs; Core must appear and none of the
    // window libraries may.
    QVERIFY(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    QVERIFY(needed.contains(QStringLiteral("libQt6Core")));
    for (const QString &library : {QStringLiteral("libQt6Gui"), QStringLiteral("libQt6Widgets"),
                                  QStringLiteral("libQt6Svg"), QStringLiteral("libxcb")})
      QVERIFY2(!needed.contains(library), qPrintable(library));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The copy sits in a folder of its own, so no window module can be found beside it.
    const QString lone = folder.filePath(QStringLiteral("vocalink"));
    QVERIFY(QFile::copy(QStringLiteral(TEST_BIN_DIR "/vocalink"), lone));
    const Result list = runProgram({QStringLiteral("--list")}, lone);
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.startsWith(QStringLiteral("000: ")));
    // A plain word asks for the window; the copy must end with code 1 and name the module it
    // lacks.
    const Result window = runProgram({QStringLiteral("house")}, lone);
    QCOMPARE(window.exitCode, 1);
    QVERIFY(window.out.isEmpty());
    QVERIFY2(window.err.contains(QStringLiteral("vocalink-window.so")), qPrintable(window.err));
  }

private:
  QTemporaryDir m_home;
};

// The test itself opens no window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_ScriptOptionsProcess)
#include "tst_ScriptOptionsProcess.moc"
