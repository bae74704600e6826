/*
 * Runs the built lettrix binary as a child process, with no display variables and with config and
 * data folders kept under a private temporary home, and checks the --opponent and --solve commands
 * only by their exit codes and output text. run() is the one launcher; opponent() and solved()
 * wrap it. solved() turns the --solve listing into a word-to-score map, which
 * listsTheComputersWordsInOrder uses as the reference for every line the opponent prints. Other
 * slots check that seeded games repeat, and that bad arguments and files that are no dictionary
 * end with exit code 2 and a 'lettrix: ' message on stderr.
 */
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "lettrix --opponent" run as a real process against the shipped English
// dictionary: the words are the board's (as --solve lists them), in order of
// their seconds within the game, with a closing line of standard totals; a
// seed repeats a game and another seed changes it; bad arguments end with
// exit code 2 and a message.
class tst_OpponentCommand final : public QObject {
  Q_OBJECT

private:
  // The outcome of one child process. exitCode stays -1 and both texts stay empty when the child
  // does not finish in time, so a check for exit code 0 or 2 then fails.
  struct Result {
    int exitCode = -1;
    QString out, err;
  };

  // Holds the config and data folders handed to every child through XDG variables, so no child
  // touches the real user settings. It lives as long as the test object, so all slots share it,
  // and filesThatAreNoDictionaryAreRefused also writes its dictionary files here.
  QTemporaryDir m_home;
  // The 25-letter board used by every case. The 'board with a digit' case in
  // badArgumentsExitWithTwo is this same text with its last letter replaced by 1.
  static constexpr const char *kBoard = "STARELQNIOPMEDTAGNSUOCLIE";

  // Starts TEST_BIN_DIR/lettrix with the command first and the arguments after it, waits up to 60
  // seconds, and returns the exit code with stdout and stderr decoded as UTF-8.
  Result run(const QString &command, const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing both display variables means the child sees no graphical session, whatever session
    // the test runner itself has.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), QStringList{command} + args);
    // A child still running after 60 seconds gives the default Result with exitCode -1; the
    // QProcess destructor then ends it.
    if (!p.waitForFinished(60000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  Result opponent(const QStringList &args) { return run(QStringLiteral("--opponent"), args); }

  // The board's words with their scores, from --solve.
  QMap<QString, int> solved() {
    // Every line of the --solve output except the last is read as 'word<TAB>score'. The last line
    // is left out, in the same way the opponent parsing below leaves out its totals line.
    const Result r = run(QStringLiteral("--solve"), {QLatin1String(kBoard)});
    QMap<QString, int> words;
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      const QStringList parts = lines[i].split(QLatin1Char('\t'));
      // parts.value() gives an empty string for a missing column, so a malformed line becomes an
      // empty key or a score of 0 instead of crashing. A word listed twice keeps its later score.
      words.insert(parts.value(0), parts.value(1).trimmed().toInt());
    }
    return words;
  }

private slots:
  void listsTheComputersWordsInOrder() {
    const QMap<QString, int> board = solved();
    // If --solve printed nothing, the contains() checks below could never be reached, so a small
    // map would let the cases pass for the wrong reason.
    QVERIFY(board.size() > 20);
    struct Case {
      const char *level;
      int minutes;
    };
    // 'Expert' with a capital letter is expected to succeed like 'expert', so level names are
    // taken without regard to case. Minutes of 1, 3 and 5 change the window that every second must
    // fall in.
    for (const Case &c :
         {Case{"beginner", 3}, Case{"intermediate", 3}, Case{"expert", 1}, Case{"Expert", 5}}) {
      const Result r =
          opponent({QLatin1String(kBoard), QStringLiteral("--level"), QLatin1String(c.level),
                    QStringLiteral("--minutes"), QString::number(c.minutes),
                    QStringLiteral("--seed"), QStringLiteral("5")});
      QCOMPARE(r.exitCode, 0);
      QVERIFY(r.err.isEmpty());
      const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QVERIFY(lines.size() >= 2);
      int last = 0, points = 0;
      // Every line except the last must be 'second<TAB>word'. Seconds never go down and stay below
      // the game length: with 3 minutes the largest allowed second is 179.
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        QCOMPARE(parts.size(), 2);
        bool ok = false;
        const int second = parts[0].toInt(&ok);
        QVERIFY(ok);
        QVERIFY(second >= last && second < c.minutes * 60);
        QVERIFY2(board.contains(parts[1]), qPrintable(parts[1]));
        // Points are added up from the --solve scores, not from anything the opponent prints, so
        // the totals line is checked against the board's own scoring.
        points += board.value(parts[1]);
        last = second;
      }
      // The closing line counts the word lines. For example, 12 word lines worth 40 points in
      // total must read exactly '12 words, 40 points'.
      QCOMPARE(lines.last(),
               QStringLiteral("%1 words, %2 points").arg(lines.size() - 1).arg(points));
    }
  }

  // No --minutes is passed, so the default game length applies. The same seed must give identical
  // stdout, and seed 43 must differ from seed 42 somewhere.
  void aSeedRepeatsAGame() {
    const QStringList args = {QLatin1String(kBoard), QStringLiteral("--level"),
                              QStringLiteral("intermediate")};
    const Result first =
        opponent(args + QStringList{QStringLiteral("--seed"), QStringLiteral("42")});
    const Result again =
        opponent(args + QStringList{QStringLiteral("--seed"), QStringLiteral("42")});
    const Result other =
        opponent(args + QStringList{QStringLiteral("--seed"), QStringLiteral("43")});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(again.out, first.out);
    QVERIFY(other.out != first.out);
  }

  // Each case must end with exit code 2, print nothing on stdout, and start stderr with 'lettrix:
  // '. The case name is the failure message.
  void badArgumentsExitWithTwo() {
    struct Case {
      const char *name;
      QStringList args;
    };
    const QString board = QLatin1String(kBoard);
    const QString level = QStringLiteral("--level");
    // The cases cover the board (too short, with a non-letter, missing), the required --level and
    // its value, a zero --minutes, a --seed that is not a number, a --dict name with no file, and
    // an option the program does not know.
    const Case cases[] = {
        {"short board", {QStringLiteral("ABC"), level, QStringLiteral("expert")}},
        {"board with a digit",
         {QStringLiteral("STARELQNIOPMEDTAGNSUOCLI1"), level, QStringLiteral("expert")}},
        {"unknown level", {board, level, QStringLiteral("master")}},
        {"no level", {board}},
        {"level without value", {board, level}},
        {"no board", {level, QStringLiteral("expert")}},
        {"zero minutes",
         {board, level, QStringLiteral("expert"), QStringLiteral("--minutes"),
          QStringLiteral("0")}},
        {"seed not a number",
         {board, level, QStringLiteral("expert"), QStringLiteral("--seed"), QStringLiteral("x")}},
        {"missing dictionary",
         {board, level, QStringLiteral("expert"), QStringLiteral("--dict"),
          QStringLiteral("NoSuchDictionary")}},
        {"unknown option", {board, level, QStringLiteral("expert"), QStringLiteral("--fast")}},
    };
    for (const Case &c : cases) {
      const Result r = opponent(c.args);
      QVERIFY2(r.exitCode == 2, c.name);
      QVERIFY2(r.out.isEmpty(), c.name);
      QVERIFY2(r.err.startsWith(QStringLiteral("lettrix: ")), c.name);
    }
  }

  // A file that is no dictionary is refused by both board commands, with the
  // reason; a dictionary of one's own with LF line ends still serves.
  void filesThatAreNoDictionaryAreRefused() {
    const QString unordered = m_home.path() + QStringLiteral("/unordered.lex");
    const QString own = m_home.path() + QStringLiteral("/own.lex");
    {
      // The inner block destroys both QFile objects, which closes and flushes them before any
      // child reads them.
      QFile file(unordered);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("; words in the order they came to mind\nTEAR\nSTAR\nRATE\nNOTE\nSTONE\n");
      QFile mine(own);
      QVERIFY(mine.open(QIODevice::WriteOnly));
      // The own file is sorted and uses LF line ends. Its trailing comment line takes it past 100
      // bytes, and both commands must accept it.
      mine.write("; my own words, as an editor saves them\nRATE\nSTAR\nSTONE\nTEAR\n"
                 "; a padding comment line to take the file past one hundred bytes\n");
    }
    struct Case {
      const char *name;
      QString path;
      QString reason;
    };
    // Each case must name the file's path, say 'not a dictionary', and give its own reason: binary
    // data for a system executable, not words for a system text file, and the line number for the
    // unordered file.
    const Case cases[] = {
        {"a program", QStringLiteral("/bin/ls"), QStringLiteral("binary data")},
        {"a text file of other things", QStringLiteral("/etc/passwd"), QStringLiteral("not words")},
        {"words out of order", unordered, QStringLiteral("not in order (line 3)")},
    };
    // The same files go to --solve and to --opponent. Only --opponent needs --level, so it is
    // added to the shared arguments for that command alone.
    for (const QString &command : {QStringLiteral("--solve"), QStringLiteral("--opponent")}) {
      QStringList common = {QLatin1String(kBoard)};
      if (command == QLatin1String("--opponent"))
        common << QStringLiteral("--level") << QStringLiteral("expert");
      for (const Case &c : cases) {
        const Result r = run(command, common + QStringList{QStringLiteral("--dict"), c.path});
        const QString name = command + QLatin1Char(' ') + QLatin1String(c.name);
        // The stdout text is added to the failure message, so a file that was wrongly accepted
        // shows what got printed.
        QVERIFY2(r.exitCode == 2, qPrintable(name + QLatin1Char(' ') + r.out));
        QVERIFY2(r.out.isEmpty(), qPrintable(name));
        QVERIFY2(r.err.contains(c.path) && r.err.contains(QStringLiteral("not a dictionary")) &&
                     r.err.contains(c.reason),
                 qPrintable(name + QStringLiteral(": ") + r.err));
      }
      // For each command, the sorted own file must succeed with exit code 0; if it does not,
      // stderr is shown.
      const Result mine = run(command, common + QStringList{QStringLiteral("--dict"), own});
      QVERIFY2(mine.exitCode == 0, qPrintable(command + QLatin1Char(' ') + mine.err));
    }
  }
};

QTEST_MAIN(tst_OpponentCommand)
#include "tst_OpponentCommand.moc"
