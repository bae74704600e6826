/*
 * Checks the diagnostic trace log: its path under XDG_STATE_HOME, the header-then-text shape of
 * each entry, a false result when the folder cannot be made, and what a game writes while the
 * global TraceLog().Enabled flag is on. entries() splits a log at its header lines so each entry
 * can be compared on its own. The game test relies on SoloGame pointing XDG_STATE_HOME into its
 * fixture home, so FilePath() lands there.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "locale/TraceLog.h"
#include "tst_SoloGameSupport.h"

namespace {

QByteArray readAll(const QString &path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array, which then fails the later matches.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entry texts of a log, without their dated header lines.
QList<QByteArray> entries(const QByteArray &log) {
  // A header is six asterisks, text on one line, six asterisks and CRLF.
  static const QRegularExpression header(QStringLiteral("\\*{6}[^\\r\\n]+\\*{6}\\r\\n"));
  QList<QByteArray> texts;
  const QString text = QString::fromUtf8(log);
  auto it = header.globalMatch(text);
  // -1 means no header has been seen yet, so any text before the first header is skipped; each
  // entry runs from the end of one header to the start of the next, and the last one runs to the
  // end of the log: "H1 a H2 b" gives {"a","b"}.
  qsizetype previousEnd = -1;
  while (it.hasNext()) {
    const auto match = it.next();
    if (previousEnd >= 0)
      texts << text.mid(previousEnd, match.capturedStart() - previousEnd).toUtf8();
    previousEnd = match.capturedEnd();
  }
  if (previousEnd >= 0)
    texts << text.mid(previousEnd).toUtf8();
  return texts;
}

} // namespace

// The diagnostic trace log: where it is, what an entry looks like, and what
// the game writes to it while it is on.
class tst_TraceLog final : public QObject {
  Q_OBJECT

private slots:
  void entriesAreAppendedInTheStateFolder() {
    QTemporaryDir state;
    // FilePath reads the environment when it is called, so it follows this new value.
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    const QString path = state.path() + QStringLiteral("/lettrix/lrx.log");
    QCOMPARE(clsTraceLog::FilePath(), path);

    clsTraceLog log;
    QVERIFY(log.Add("ValidWord=CASA"));
    QVERIFY(log.Add("ValidWord=NI\xD1O")); // Ñ in the code page
    const QByteArray written = readAll(path);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\*{6}.+\\*{6}\\r\\nValidWord=CASA\\r\\n\\*{6}.+"
                                               "\\*{6}\\r\\nValidWord=NIÑO\\r\\n$"))
                 .match(QString::fromUtf8(written))
                 .hasMatch(),
             written.constData());
  }

  void unwritableFolderIsReportedNotFatal() {
    QTemporaryDir state;
    QFile blocker(state.path() + QStringLiteral("/lettrix"));
    // A plain file named lettrix sits where the log's folder must be created, so creating the
    // folder fails.
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    // Add reports the failure by returning false, and the test carries on running.
    QVERIFY(!clsTraceLog().Add("ValidWord=CASA"));
  }

  void gameTracesWordsAndTheSolverOnlyWhileOn() {
    TraceLog().Enabled = true;
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    // The window switches tracing off while it loads, so the test turns it on again later.
    QVERIFY(!TraceLog().Enabled); // the window switches it off as it loads
    const QString path = clsTraceLog::FilePath();
    QVERIFY(path.startsWith(game.fixture.home.path()));

    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    // MOAT was entered while tracing was off, so no log file exists yet.
    QVERIFY(!QFile::exists(path));

    TraceLog().Enabled = true;
    game.Type(QStringLiteral("tang"));
    game.Enter();
    game.Type(QStringLiteral("samo"));
    game.Enter();
    game.EndClock();
    TraceLog().Enabled = false;

    const QList<QByteArray> logged = entries(readAll(path));
    // The dictionary's search steps come in between; the game's own entries
    // keep their order.
    const qsizetype valid = logged.indexOf(QByteArray("ValidWord=TANG\r\n"));
    const qsizetype invalid = logged.indexOf(QByteArray("InvalidWord=SAMO\r\n"));
    QVERIFY(valid >= 0 && invalid > valid);
    // The dictionary's search entry follows the invalid word directly, and it holds the
    // PrevHighlimit= field on a later line.
    QVERIFY(logged.value(invalid + 1).startsWith("currworddict="));
    QVERIFY(logged.value(invalid + 1).contains("\r\nPrevHighlimit="));
    QVERIFY(!logged.contains(QByteArray("ValidWord=MOAT\r\n")));
    const qsizetype starts = logged.indexOf(QByteArray("---Solver Starts---\r\n"));
    QVERIFY(starts > invalid);
    QVERIFY(logged.value(starts + 1).startsWith("currworddict="));
    QCOMPARE(logged.value(starts + 2), QByteArray("---Solver Ends---\r\n"));
    QVERIFY(logged.value(starts + 3).startsWith("currworddict="));
    // The solver's words come in ascending order, and the entry ends with an empty line.
    QCOMPARE(logged.value(starts + 4),
             QByteArray("Solver Results: \r\nGNAT\r\nMOAT\r\nQUID\r\nTANG\r\n\r\n"));
  }
};

QTEST_MAIN(tst_TraceLog)
#include "tst_TraceLog.moc"
