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
  struct Result {
    int exitCode = -1;
    QString out, err;
  };

  QTemporaryDir m_home;
  static constexpr const char *kBoard = "STARELQNIOPMEDTAGNSUOCLIE";

  Result run(const QString &command, const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), QStringList{command} + args);
    if (!p.waitForFinished(60000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  Result opponent(const QStringList &args) { return run(QStringLiteral("--opponent"), args); }

  // The board's words with their scores, from --solve.
  QMap<QString, int> solved() {
    const Result r = run(QStringLiteral("--solve"), {QLatin1String(kBoard)});
    QMap<QString, int> words;
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      const QStringList parts = lines[i].split(QLatin1Char('\t'));
      words.insert(parts.value(0), parts.value(1).trimmed().toInt());
    }
    return words;
  }

private slots:
  void listsTheComputersWordsInOrder() {
    const QMap<QString, int> board = solved();
    QVERIFY(board.size() > 20);
    struct Case {
      const char *level;
      int minutes;
    };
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
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        QCOMPARE(parts.size(), 2);
        bool ok = false;
        const int second = parts[0].toInt(&ok);
        QVERIFY(ok);
        QVERIFY(second >= last && second < c.minutes * 60);
        QVERIFY2(board.contains(parts[1]), qPrintable(parts[1]));
        points += board.value(parts[1]);
        last = second;
      }
      QCOMPARE(lines.last(),
               QStringLiteral("%1 words, %2 points").arg(lines.size() - 1).arg(points));
    }
  }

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

  void badArgumentsExitWithTwo() {
    struct Case {
      const char *name;
      QStringList args;
    };
    const QString board = QLatin1String(kBoard);
    const QString level = QStringLiteral("--level");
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
};

QTEST_MAIN(tst_OpponentCommand)
#include "tst_OpponentCommand.moc"
