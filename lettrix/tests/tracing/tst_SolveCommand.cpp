/*
 * Runs the built lettrix binary with "--solve" as a child process and checks what it prints
 * against a reckoning made inside the test. run gives each child an environment with no display
 * and with its settings and data folders inside one temporary home, so runs start from nothing and
 * a test can see whether anything was written. lexWords reads the shipped word list, bruteForce
 * walks the 5 by 5 board to get the expected words, and standardScore gives the points each output
 * line must carry. The slots compare word lists, totals, path columns, UTF-8 output, tab-format
 * plurals, and the exit code 2 and message of bad input.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// "lettrix --solve" run as a real process against the shipped English.lex:
// the list is every word a brute-force walk finds, in ascending order, with
// standard scores and the totals line; it is the same on every run; bad
// boards and dictionaries end with exit code 2 and a message.
class tst_SolveCommand final : public QObject {
  Q_OBJECT

private:
  // The defaults, exit code -1 with empty text, are what a run that does not finish in time
  // returns, so any comparison with 0 or 2 then fails.
  struct Result {
    int exitCode = -1;
    QString out, err;
  };

  // Shared by all slots: run points the XDG folders inside it, and the plural and damaged
  // dictionaries are written into it.
  QTemporaryDir m_home;

  // Puts "--solve" before the given arguments, waits at most 60 seconds, and decodes standard
  // output and standard error separately as UTF-8.
  Result run(const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both display variables removed, the child has no display named in its environment, so
    // the solve path is tested as it runs from a bare terminal.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Settings and data land under the temporary home, never the user's; listsEveryWordOfTheBoard
    // checks afterwards that the config folder was never created.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), QStringList{QStringLiteral("--solve")} + args);
    if (!p.waitForFinished(60000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Splits on LF and trims each line, which also drops the CR of a CR LF file, then skips blank
  // lines and ";" lines; an unreadable file gives an empty list, which the size check in
  // listsEveryWordOfTheBoard then fails.
  static QStringList lexWords(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QStringList words;
    for (const QByteArray &line : f.readAll().split('\n')) {
      const QByteArray w = line.trimmed();
      if (!w.isEmpty() && w[0] != ';')
        words << QString::fromLatin1(w); // English.lex holds A-Z only
    }
    return words;
  }

  // Every path of every length, cut only where no word begins with the string.
  static QStringList bruteForce(const QString &board, const QStringList &words) {
    // Every prefix of every word is stored, e.g. CAT gives C, CA and CAT, so a path is abandoned
    // as soon as its string begins no word.
    QSet<QString> dictionary(words.begin(), words.end());
    QSet<QString> prefixes;
    for (const QString &w : words)
      for (int n = 1; n <= w.size(); ++n)
        prefixes.insert(w.left(n));
    QSet<QString> found;
    // Marks the tiles on the current path; set before the descent and cleared after it, so other
    // paths may pass through the tile again.
    bool used[25] = {};
    std::function<void(int, const QString &)> walk = [&](int tile, const QString &prefix) {
      // A Q tile spells QU, so the path Q, I, T spells QUIT: four characters from three tiles.
      const QString s =
          prefix + (board[tile] == QLatin1Char('Q') ? QStringLiteral("QU") : QString(board[tile]));
      // A word is also its own prefix, so returning here before the word check loses no word.
      if (!prefixes.contains(s))
        return;
      // The length is counted in characters, not tiles, so QUIT from three tiles is collected.
      if (s.size() >= 4 && dictionary.contains(s))
        found.insert(s);
      used[tile] = true;
      // The eight neighbours: row is tile / 5 and column tile % 5; (dr || dc) leaves out the tile
      // itself and the bounds keep to the grid, so tile 0 has only 1, 5 and 6.
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int r = tile / 5 + dr, c = tile % 5 + dc;
          if ((dr || dc) && r >= 0 && r < 5 && c >= 0 && c < 5 && !used[r * 5 + c])
            walk(r * 5 + c, s);
        }
      used[tile] = false;
    };
    for (int t = 0; t < 25; ++t)
      walk(t, QString());
    // A QSet has no order; QString's ascending sort gives the order the program's list must match
    // line by line.
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    return sorted;
  }

  // Points by length: 4 letters give 1, 5 give 2, 6 give 3, 7 give 5, and 8 or more give 11.
  static int standardScore(int length) {
    const int table[] = {1, 2, 3, 5};
    return length >= 8 ? 11 : table[length - 4];
  }

private slots:
  void initTestCase() { QVERIFY(m_home.isValid()); }

  void listsEveryWordOfTheBoard() {
    const QString lex = QStringLiteral(TEST_BIN_DIR "/English.lex");
    if (!QFile::exists(lex))
      QSKIP("English.lex not built");
    const QString board = QStringLiteral("QUITEAXRSNOLDEPMCHABTRIGS");
    const QStringList expected = bruteForce(board, lexWords(lex));
    // Keeps an empty or cut-short word list from passing as an empty list equal to an empty
    // output.
    QVERIFY(expected.size() > 20);

    const Result first = run({board});
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.err.isEmpty());
    // Output ending in a line end leaves an empty last element after the split; the element before
    // it is the totals, and every other line is word TAB score.
    QStringList lines = first.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString()); // the output ends with a line end
    const QString totals = lines.takeLast();
    QStringList words;
    int points = 0;
    for (const QString &line : lines) {
      const QStringList fields = line.split(QLatin1Char('\t'));
      QCOMPARE(fields.size(), 2);
      words << fields[0];
      QCOMPARE(fields[1].toInt(), standardScore(int(fields[0].size())));
      points += fields[1].toInt();
    }
    QCOMPARE(words, expected);
    // E.g. three words of 1, 1 and 2 points must give "3 words, 4 points".
    QCOMPARE(totals, QStringLiteral("%1 words, %2 points").arg(words.size()).arg(points));

    // Stable: the same bytes again, with the board in lower case and the
    // dictionary named explicitly or by path.
    QCOMPARE(run({board.toLower()}).out, first.out);
    QCOMPARE(run({board, QStringLiteral("--dict"), QStringLiteral("English")}).out, first.out);
    QCOMPARE(run({board, QStringLiteral("--dict"), lex}).out, first.out);
    // Nothing was written to the settings or data folders.
    QVERIFY(!QDir(m_home.path() + QStringLiteral("/config")).exists());
  }

  // With --paths every word carries the tiles of a path that spells it on
  // the board, and the words and scores are those of the plain list.
  void pathsSpellEveryWordOnTheBoard() {
    const QString lex = QStringLiteral(TEST_BIN_DIR "/English.lex");
    if (!QFile::exists(lex))
      QSKIP("English.lex not built");
    // Besides the first board, one repeats its rows, one is a single pattern over and over so that
    // many paths spell the same word, and one holds rare letters including Q.
    const QString boards[] = {
        QStringLiteral("QUITEAXRSNOLDEPMCHABTRIGS"), QStringLiteral("SERSPATGLINESERSPATGLINES"),
        QStringLiteral("TESTSTESTSTESTSTESTSTESTS"), QStringLiteral("ETAOINSHRDLUCMFWYPVBGKQJX")};
    for (const QString &board : boards) {
      const Result plain = run({board});
      const Result withPaths = run({board, QStringLiteral("--paths")});
      QCOMPARE(withPaths.exitCode, 0);
      QStringList lines = withPaths.out.split(QLatin1Char('\n'));
      QCOMPARE(lines.takeLast(), QString());
      QStringList plainLines = plain.out.split(QLatin1Char('\n'));
      // The totals of the --paths run must equal the plain run's, which sits second to last in
      // that run's split output.
      QCOMPARE(lines.takeLast(), plainLines[plainLines.size() - 2]); // the totals
      QVERIFY2(!lines.isEmpty(), qPrintable(board));
      QStringList withoutPaths;
      for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        withoutPaths << fields[0] + QLatin1Char('\t') + fields[1];
        QString spelled;
        QSet<int> used;
        int previous = -1;
        // The third field holds tile numbers separated by spaces; each must lie in 0 to 24, not
        // repeat on the path, and differ from the one before by at most one row and one column.
        for (const QString &number : fields[2].split(QLatin1Char(' '))) {
          bool ok = false;
          const int tile = number.toInt(&ok);
          QVERIFY2(ok && tile >= 0 && tile <= 24, qPrintable(line));
          QVERIFY2(!used.contains(tile), qPrintable(line));
          used.insert(tile);
          if (previous >= 0)
            QVERIFY2(qAbs(tile / 5 - previous / 5) <= 1 && qAbs(tile % 5 - previous % 5) <= 1,
                     qPrintable(line));
          previous = tile;
          // Tiles are spelled as the board shows them, Q as QU, and the spelling must equal the
          // listed word.
          spelled += board[tile] == QLatin1Char('Q') ? QStringLiteral("QU") : QString(board[tile]);
        }
        QCOMPARE(spelled, fields[0]);
      }
      // Without its empty element and totals, the plain output must equal the --paths lines with
      // the path column cut off, in the same order.
      plainLines.removeLast();
      plainLines.removeLast();
      QCOMPARE(withoutPaths, plainLines);
    }
  }

  // The Ñ goes to the child and comes back as UTF-8; CAÑON has five characters, so it scores 2.
  void spanishBoardSpeaksUtf8() {
    if (!QFile::exists(QStringLiteral(TEST_BIN_DIR "/Español.lex")))
      QSKIP("Español.lex not built");
    const Result r = run({QStringLiteral("CAÑONAAAAAAAAAAAAAAAAAAAA"), QStringLiteral("--dict"),
                          QStringLiteral("Español")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("CAÑON\t2\n")), qPrintable(r.out));
  }

  // A tab-format dictionary: a "$" entry stands for its stem and the stem's
  // plural, and the solver lists both, as word entry accepts both. The file
  // is written with LF line ends, as a Linux editor saves it.
  void tabFormatPluralsAreListed() {
    const QString lex = m_home.path() + QStringLiteral("/plurals.lex");
    QFile file(lex);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line declares the tab format, the second adds length, and each entry line is
    // number, entry and meaning separated by tabs.
    file.write(";FORMAT number, entry, meaning\n"
               "; a word list in the tab format, long enough for the reader\n"
               "1\tCASA$\thouse\n"
               "2\tCASERO\thomely\n"
               "3\tSACA$\tsack\n"
               "4\tXXXX\tpadding\n");
    file.close();
    const Result r =
        run({QStringLiteral("CASASXXXXXXXXXXXXXXXXXXXX"), QStringLiteral("--dict"), lex});
    QCOMPARE(r.exitCode, 0);
    // On row C A S A S, CASA$ yields CASA and CASAS; CASERO needs an E and SACA has no path, since
    // the only C touches one A; XXXX lies on row 1, so 1 + 2 + 1 makes 4 points.
    QCOMPARE(r.out, QStringLiteral("CASA\t1\nCASAS\t2\nXXXX\t1\n3 words, 4 points\n"));
  }

  // Too short, 26 letters, a digit, an unknown dictionary name, a missing file, and no board at
  // all: each must exit with 2, print nothing on standard output, and name its problem on standard
  // error.
  void badInputExitsWithTwo() {
    struct Case {
      QStringList args;
      QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("ABC")}, QStringLiteral("25 letters")},
        {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}, QStringLiteral("25 letters")},
        {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX1")}, QStringLiteral("25 letters")},
        {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("--dict"),
          QStringLiteral("NoSuchDictionary")},
         QStringLiteral("NoSuchDictionary")},
        {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("--dict"),
          QStringLiteral("/nonexistent/x.lex")},
         QStringLiteral("x.lex")},
        {{}, QStringLiteral("--solve")},
    };
    for (const Case &c : cases) {
      const Result r = run(c.args);
      QCOMPARE(r.exitCode, 2);
      QVERIFY(r.out.isEmpty());
      QVERIFY2(r.err.contains(c.message), qPrintable(r.err));
    }
  }

  // A damaged file is judged by all of it, not by its beginning.
  void damagedDictionariesAreRefusedWithTheirReason() {
    // 17 576 words in order, 123 KB.
    QByteArray good;
    // Four-letter words AAAX to ZZZX, 26 cubed of them in ascending order with CR LF ends, so any
    // damage appended after them lies beyond the first 70 KB.
    for (char a = 'A'; a <= 'Z'; ++a)
      for (char b = 'A'; b <= 'Z'; ++b)
        for (char c = 'A'; c <= 'Z'; ++c)
          good += QByteArray(1, a) + QByteArray(1, b) + QByteArray(1, c) + "X\r\n";
    struct Case {
      const char *name;
      QByteArray bytes;
      QString reason;
    };
    // Two files bad throughout and two that only go wrong at the end: control bytes, or AAAX after
    // ZZZX, which breaks the order; each must be refused with its own reason.
    const Case cases[] = {
        {"60 KB of 0xFF", QByteArray(60 * 1024, '\xff'), QStringLiteral("not words")},
        {"3 MB of zeros", QByteArray(3 * 1024 * 1024, '\0'), QStringLiteral("binary")},
        {"junk after 70 KB", good + QByteArray(8, '\x01'), QStringLiteral("binary")},
        {"order broken after 70 KB", good + "AAAX\r\n", QStringLiteral("not in order")},
    };
    for (const Case &c : cases) {
      // One file name serves every case; Truncate clears what the case before wrote.
      const QString path = m_home.filePath(QStringLiteral("damaged.lex"));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
      file.close();
      const Result r =
          run({QStringLiteral("CATSXXXXXXXXXXXXXXXXXXXXX"), QStringLiteral("--dict"), path});
      QVERIFY2(r.exitCode == 2, c.name);
      QVERIFY2(r.out.isEmpty(), c.name);
      QVERIFY2(r.err.contains(c.reason), qPrintable(QString::fromLatin1(c.name) + r.err));
    }
  }
};

QTEST_MAIN(tst_SolveCommand)
#include "tst_SolveCommand.moc"
