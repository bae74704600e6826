/*
 * Runs the built lettrix program as a child process, with its display variables removed and its
 * config home set to a temporary folder. It checks the output and exit code for --version, --help,
 * -h, a bare "--" and an unknown option, and that the folder stays empty. A second test first
 * writes a stored language into that folder's config file and expects help in that language.
 */
#include <QDir>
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
    int exitCode = -1;
    QString out, err;
  };

  // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the child can only answer by
  // handling these options before it needs a display; XDG_CONFIG_HOME keeps any settings access
  // inside m_home.
  Result runProgram(const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), args);
    // On a timeout the default Result comes back, and its exitCode of -1 fails every later compare
    // against 0 or 2.
    if (!p.waitForFinished(30000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

private slots:
  void versionHelpAndUnknown() {
    const Result version = runProgram({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("lettrix " PROJECT_VERSION_TEXT "\n"));

    const Result help = runProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("--version")));
    QVERIFY(help.out.startsWith(QStringLiteral("Usage:")));

    // The short form and a bare "--" print the usage too, without a display.
    for (const QString &option : {QStringLiteral("-h"), QStringLiteral("--")}) {
      const Result shortHelp = runProgram({option});
      QCOMPARE(shortHelp.exitCode, 0);
      QCOMPARE(shortHelp.out, help.out);
    }

    const Result unknown = runProgram({QStringLiteral("--nonsense")});
    // Exit code 2 sets an unknown option apart from the 0 of the recognised ones, and the message
    // goes to standard error only.
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY(unknown.err.contains(QStringLiteral("--nonsense")));

    // Nothing was written to the settings folder.
    QVERIFY(QDir(m_home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  // Both slots share m_home, and QtTest runs slots in declaration order, so this file is written
  // only after the empty-folder check has passed; swapping the two slots would break that check.
  void helpSpeaksTheStoredLanguage() {
    SettingsStore store =
        SettingsStore::atPath(m_home.path() + QStringLiteral("/Lettrix/Lettrix.conf"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("it"));
    QVERIFY(store.sync());
    const Result help = runProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Uso:")), qPrintable(help.out));
    QVERIFY(help.out.contains(QStringLiteral("mostra la versione")));
  }

private:
  QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_ScriptOptionsProcess)
#include "tst_ScriptOptionsProcess.moc"
