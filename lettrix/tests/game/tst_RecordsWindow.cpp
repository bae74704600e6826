/*
 * Qt Test cases for board codes, the history file of finished games and the records window built
 * from that file. Each finished game adds one tab-separated line to the file at
 * frmMain::HistoryPath(): time, language, game length, board code, score, a second count, and the
 * number of words on the board, with an optional eighth field "computer". The helpers write that
 * file before a test opens the records window, read it back afterwards, and take the board-code
 * message boxes the main window leaves behind. Tests that use SoloGame open the main window on the
 * fixed board kSoloBoard, whose code is what soloCode() returns.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "board/BoardCode.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "records/ProgressChart.h"
#include "records/frmRecords.h"
#include "tst_SoloGameSupport.h"

namespace {

// Several tests compare against this code or damage one character of it, so it must stay the code
// of kSoloBoard.
QString soloCode() {
  return QString::fromStdString(
      BoardCode::Make(BoardCode::Language::English, std::string(kSoloBoard)));
}

// A file that cannot be opened gives an empty list. The final newline would leave an empty last
// entry after the split, so it is dropped: three newline-ended lines give three entries, not four.
QStringList historyLines() {
  QFile file(frmMain::HistoryPath());
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// The folder is created first because opening the file fails in a home folder that does not exist
// yet. A failed QVERIFY here returns only from this helper.
void writeHistory(const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(frmMain::HistoryPath()).absolutePath());
  QFile file(frmMain::HistoryPath());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Takes the message about a board code the window shows (not modal), if any.
QString takeCodeProblem(frmMain &window) {
  // The box is deleted once read, so the next call finds none. An empty string means the main
  // window showed no message.
  auto *box = window.findChild<QMessageBox *>(QStringLiteral("BoardCodeProblem"));
  if (box == nullptr)
    return {};
  const QString text = box->text();
  delete box;
  return text;
}

// Reads the display text of one cell through the view's model, as the list shows it.
QString cellText(const QTableView *view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

QString boardLetters(frmMain &window) {
  return QString::fromStdString(window.Session().Board().SerializeBoard());
}

} // namespace

// Board codes from the menus and the command line, the record of finished
// games in the history file, and the records window built from that file.
class tst_RecordsWindow final : public QObject {
  Q_OBJECT

private slots:
  // Finishing a game adds its line after whatever the history file already holds.
  void finishedGamesAreAppendedToTheHistory() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    // What is there already stays, damaged or not, and a line cut short by
    // an interrupted write does not swallow the next game.
    const QByteArray earlier = "2026-12-01T10:00:00Z\tEnglish\t2\t" + soloCode().toUtf8() +
                               "\t3\t2\t4\nnot a game at all\n2026-12-02T10:00";
    // The earlier content is one valid game, one line that is not a game, and a line cut off with
    // no newline.
    writeHistory(earlier);
    // The game length set here is what comes back as the third field.
    game.window->Options().Duration = 3;
    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    game.Type(QStringLiteral("quid"));
    game.Enter();
    // Running out the clock ends the game, and that is what writes the line checked below.
    game.EndClock();

    QFile file(frmMain::HistoryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A newline is added before the new line, so the cut-off line ends there and the new game
    // starts a line of its own.
    QVERIFY(file.readAll().startsWith(earlier + "\n"));
    const QStringList lines = historyLines();
    // The valid game, the junk line, the cut-off line and the new game make four lines.
    QCOMPARE(lines.size(), 4);
    const QStringList fields = lines.last().split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 7);
    // The time is stored in ISO format, so Qt can parse it back.
    QVERIFY2(QDateTime::fromString(fields[0], Qt::ISODate).isValid(), qPrintable(fields[0]));
    QCOMPARE(fields[1], QStringLiteral("English"));
    QCOMPARE(fields[2], QStringLiteral("3"));
    QCOMPARE(fields[3], soloCode());
    QCOMPARE(fields[4], QStringLiteral("2")); // MOAT and QUID, a point each
    QCOMPARE(fields[5], QStringLiteral("2"));
    QCOMPARE(fields[6], QStringLiteral("4")); // GNAT, MOAT, QUID, TANG

    // The records window reads the two games and reports the damage once.
    game.window->ShowRecords();
    frmRecords *records = game.window->RecordsWindow();
    QVERIFY(records != nullptr && records->isVisible());
    // Only two lines parse as games, the earlier one and the new one.
    QCOMPARE(records->lvGames()->model()->rowCount(), 2);
    QVERIFY(records->lblDamaged()->isVisible());
    // The damage label is string 241 with both placeholders filled with 2.
    QCOMPARE(records->lblDamaged()->text(),
             LettrixLang::LoadLangString(241, {{QStringLiteral("|1"), QStringLiteral("2")},
                                               {QStringLiteral("|2"), QStringLiteral("2")}}));
  }

  // Best scores, chart points and the list all come from the file.
  void recordsWindowShowsTheFile() {
    // The records window shows best scores, chart points and the game list, all read from the
    // file.
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    const QByteArray code = soloCode().toUtf8();
    // Four games and one damaged line. The damaged line is skipped, so the list has four rows.
    writeHistory("2026-12-01T10:00:00Z\tEnglish\t3\t" + code +
                 "\t10\t8\t100\n"
                 "2026-12-02T10:00:00Z\tEnglish\t3\t" +
                 code +
                 "\t30\t20\t100\n"
                 "2026-12-03T10:00:00Z\tItaliano\t2\tIT-AAAAA-AAAAA-AAAAA-AAAAA-AAAAA-A\t5\t4\t50\n"
                 "damaged\n"
                 "2026-12-04T10:00:00Z\tEnglish\t3\t" +
                 code + "\t20\t15\t50\n");
    game.window->ShowRecords();
    frmRecords *records = game.window->RecordsWindow();
    QVERIFY(records != nullptr);
    QCOMPARE(records->windowTitle(), QStringLiteral("Records"));

    QTreeWidget *best = records->lvBest();
    // One best-score row for the English games and one for the Italian game.
    QCOMPARE(best->topLevelItemCount(), 2);
    const QStringList english = {best->topLevelItem(0)->text(0), best->topLevelItem(0)->text(1),
                                 best->topLevelItem(0)->text(2), best->topLevelItem(0)->text(3),
                                 best->topLevelItem(0)->text(4)};
    // The English row holds the best score, 30, with the 20 from that same game, and a count of 3
    // English games.
    QCOMPARE(english, (QStringList{"English", "3", "30", "20", "3"}));
    QCOMPARE(best->topLevelItem(1)->text(0), QStringLiteral("Italiano"));
    QCOMPARE(best->topLevelItem(1)->text(2), QStringLiteral("5"));

    // Shares 10, 30, 10 and 40 per cent; the average of up to 5 games.
    const auto &points = records->picProgress()->Points();
    // Each share is score × 100 / words on the board: 10/100 = 10, 30/100 = 30, 5/50 = 10, 20/50 =
    // 40. The averages run over the shares so far: 10, (10+30)/2 = 20, 50/3, and 80/4 = 20 over
    // four games in the table as given.
    QCOMPARE(points.size(), std::size_t(4));
    const double shares[] = {10, 30, 10, 40};
    const double averages[] = {10, 20, 50.0 / 3, 22.5};
    for (std::size_t i = 0; i < 4; ++i) {
      QCOMPARE(points[i].share, shares[i]);
      // Averages are compared with a tolerance because 50/3 is not exact as a double.
      QVERIFY(qAbs(points[i].average - averages[i]) < 1e-9);
    }
    // The chart's top equals the largest share, 40.
    QCOMPARE(records->picProgress()->ScaleTop(), 40);

    // Newest first; its board is played again from the list.
    QTableView *games = records->lvGames();
    QCOMPARE(games->model()->rowCount(), 4);
    // Row 0 is the last line of the file: score 20, share 20/50 shown as "40.0 %".
    QCOMPARE(cellText(games, 0, 4), QStringLiteral("20"));
    QCOMPARE(cellText(games, 0, 7), QStringLiteral("40.0 %"));
    // Play Again stays disabled until a row is selected.
    QVERIFY(!records->cmdPlayAgain()->isEnabled());
    // The board is replaced first, so getting kSoloBoard back proves that the recorded code was
    // played.
    game.window->Session().Board().CreateBoard("ABCDEFGHIJKLMNOPRSTUVWXYZ");
    games->selectRow(0);
    QVERIFY(records->cmdPlayAgain()->isEnabled());
    // Clicking starts a game on the recorded board and hides the records window.
    records->cmdPlayAgain()->click();
    QVERIFY(game.window->Session().Status().gameinprogress);
    QCOMPARE(boardLetters(*game.window), QString::fromLatin1(kSoloBoard));
    QVERIFY(!records->isVisible());
  }

  // Solo games and games against the computer have best scores of their own
  // and say which is which; every column of both lists shows without
  // scrolling sideways, in each language.
  void everyColumnShowsInEachLanguage() {
    // A temporary folder keeps this test away from the shared history path. ShowHistoryFile reads
    // whichever file it is given.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("history.tsv"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      const QByteArray code = soloCode().toUtf8();
      // The middle game carries the eighth field "computer"; the other two are solo games.
      file.write("2026-12-01T10:00:00Z\tEnglish\t3\t" + code + "\t10\t8\t100\n" +
                 "2026-12-02T10:00:00Z\tEnglish\t3\t" + code + "\t30\t5\t100\tcomputer\n" +
                 "2026-12-03T10:00:00Z\tEnglish\t3\t" + code + "\t20\t9\t100\n");
    }
    const std::int32_t languages[] = {LettrixLang::kSpanish, LettrixLang::kEnglish,
                                      LettrixLang::kItalian};
    for (const std::int32_t language : languages) {
      // The language is set before frmRecords is built, so its headers and labels come out in that
      // language.
      LettrixLang::SetLangOffset(language);
      frmRecords records;
      records.ShowHistoryFile(QFile::encodeName(path).toStdString());
      records.show();
      QVERIFY(QTest::qWaitForWindowExposed(&records));
      const QString name = LettrixLang::LanguageCode();

      QTreeWidget *best = records.lvBest();
      QCOMPARE(best->topLevelItemCount(), 2);
      // Solo and computer games are ranked apart: the solo best is 20 (from 10 and 20) and the
      // computer best is 30.
      QCOMPARE(best->topLevelItem(0)->text(2), QStringLiteral("20"));
      QCOMPARE(best->topLevelItem(0)->text(6), LettrixLang::LoadLangString(257));
      QCOMPARE(best->topLevelItem(1)->text(2), QStringLiteral("30"));
      QCOMPARE(best->topLevelItem(1)->text(6), LettrixLang::LoadLangString(265));
      QTableView *games = records.lvGames();
      // The list is newest first, so row 0 is the third (solo) game and row 1 is the computer
      // game.
      QCOMPARE(cellText(games, 1, 8), LettrixLang::LoadLangString(265));
      QCOMPARE(cellText(games, 0, 8), LettrixLang::LoadLangString(257));

      // The whole header fits in the viewport, which means no sideways scrolling.
      QVERIFY2(games->horizontalHeader()->length() <= games->viewport()->width(), qPrintable(name));
      QVERIFY2(best->header()->length() <= best->viewport()->width(), qPrintable(name));
      // Each column must be at least as wide as its header text in the current font.
      for (int column = 0; column < games->model()->columnCount(); ++column) {
        const QString header = games->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(games->horizontalHeader()->sectionSize(column) >=
                     games->fontMetrics().horizontalAdvance(header),
                 qPrintable(name + QLatin1Char(' ') + header));
      }
    }
    // English is restored so later tests see the language they expect.
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  // A code damaged in the file is not the player's typing: the message says
  // the record is damaged, and nothing is played.
  void damagedCodeInTheRecordIsNotPlayed() {
    // A board code damaged in the history file is refused when replayed, with a message about the
    // record rather than about typing.
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    QString mistyped = soloCode();
    // Switches character 5 to B, or to C when it already is B, so exactly one letter differs from
    // a valid code.
    mistyped[5] = mistyped[5] == QLatin1Char('B') ? QLatin1Char('C') : QLatin1Char('B');
    writeHistory("2026-12-01T10:00:00Z\tEnglish\t3\t" + mistyped.toUtf8() + "\t10\t8\t100\n");
    game.window->ShowRecords();
    frmRecords *records = game.window->RecordsWindow();
    // The spy shows whether the records window asked for the code to be played.
    QSignalSpy requested(records, &frmRecords::PlayCodeRequested);
    records->lvGames()->selectRow(0);
    records->cmdPlayAgain()->click();
    // The message belongs to the records window and has its own object name, so it is not the main
    // window's BoardCodeProblem box checked below.
    auto *box = records->findChild<QMessageBox *>(QStringLiteral("RecordCodeProblem"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), LettrixLang::LoadLangString(258));
    // The message must not carry the typing advice meant for codes the player enters.
    QVERIFY(!box->text().contains(QStringLiteral("type it again")));
    QCOMPARE(takeCodeProblem(*game.window), QString());
    QCOMPARE(requested.count(), 0);
    QVERIFY(!game.window->Session().Status().gameinprogress);
    QVERIFY(records->isVisible());
    // This box was not taken through takeCodeProblem, so it is deleted here.
    delete box;
  }

  void emptyHistory() {
    // With nothing written in this test, the records window shows no best scores, rows or chart
    // points, and no damage label.
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.window->ShowRecords();
    frmRecords *records = game.window->RecordsWindow();
    QCOMPARE(records->lvBest()->topLevelItemCount(), 0);
    QCOMPARE(records->lvGames()->model()->rowCount(), 0);
    QVERIFY(records->picProgress()->Points().empty());
    QVERIFY(!records->lblDamaged()->isVisible());
  }

  // Board codes can be copied to the clipboard and played from typed text.
  void boardCodesCopyAndPlay() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    // After the game is cancelled, the code copied is still the one for the board just played.
    game.window->CancelCurrentGame();
    game.window->CopyBoardCode();
    QCOMPARE(QGuiApplication::clipboard()->text(), soloCode());
    QCOMPARE(game.window->BoardCodeText(), soloCode());

    // Typed any which way, the code gives the same board.
    game.window->Session().Board().CreateBoard("ABCDEFGHIJKLMNOPRSTUVWXYZ");
    // Lower case, spaces for dashes and extra spaces around the code are all accepted.
    QString typed = soloCode().toLower();
    typed.replace(QLatin1Char('-'), QStringLiteral(" "));
    QVERIFY(game.window->PlayBoardCodeText(QStringLiteral("  ") + typed + QStringLiteral(" ")));
    QVERIFY(game.window->Session().Status().gameinprogress);
    QCOMPARE(boardLetters(*game.window), QString::fromLatin1(kSoloBoard));
    QCOMPARE(takeCodeProblem(*game.window), QString());
    game.window->CancelCurrentGame();

    // Bad codes: the reason, and no game.
    QString mistyped = soloCode();
    mistyped[5] = mistyped[5] == QLatin1Char('B') ? QLatin1Char('C') : QLatin1Char('B');
    struct Case {
      const char *name;
      QString code;
      int message;
    };
    // Each bad code is paired with the message string it must produce: only a separator, an
    // unknown language prefix, a code cut to 20 characters, a digit where a tile belongs, and a
    // check letter that does not match.
    const Case cases[] = {
        {"empty", QStringLiteral(" - "), 243},
        {"unknown language", QStringLiteral("XX") + soloCode().mid(2), 244},
        {"too short", soloCode().left(20), 245},
        {"digits", soloCode().left(4) + QStringLiteral("7") + soloCode().mid(5), 246},
        {"mistyped", mistyped, 247},
    };
    for (const Case &c : cases) {
      QVERIFY2(!game.window->PlayBoardCodeText(c.code), c.name);
      QVERIFY2(!game.window->Session().Status().gameinprogress, c.name);
      // takeCodeProblem also deletes the box, so each case starts with no message showing.
      QCOMPARE(takeCodeProblem(*game.window), LettrixLang::LoadLangString(c.message));
    }

    // A Spanish board needs the Spanish dictionary, which is not installed.
    const std::string spanish =
        BoardCode::Make(BoardCode::Language::Spanish, "CASASCASASCASASCASASCASAS");
    // This code is well formed but refused because its dictionary is missing. Message 248 names
    // the language, and the dictionary option stays English.
    QVERIFY(!game.window->PlayBoardCodeText(QString::fromStdString(spanish)));
    QVERIFY(!game.window->Session().Status().gameinprogress);
    QCOMPARE(takeCodeProblem(*game.window),
             LettrixLang::LoadLangString(248, {{QStringLiteral("|1"), QStringLiteral("Español")}}));
    QCOMPARE(game.window->Options().Dictionary, QStringLiteral("English"));
  }

  // A bad code on the command line gets the reason the dialog gives, and no
  // window opens.
  void badCodeOnTheCommandLine() {
    // The test process is set to English so the expected strings are the English ones.
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
    QString mistyped = soloCode();
    // The same one-letter change as above: character 5 becomes B, or C when it already is B.
    mistyped[5] = mistyped[5] == QLatin1Char('B') ? QLatin1Char('C') : QLatin1Char('B');
    struct Case {
      const char *name;
      QString code;
      int message;
    };
    const Case cases[] = {
        {"empty", QStringLiteral(" - "), 243},
        {"unknown language", QStringLiteral("XX") + soloCode().mid(2), 244},
        {"wrong length", QStringLiteral("EN-NOT-A-CODE"), 245},
        {"not a tile", soloCode().left(4) + QStringLiteral("7") + soloCode().mid(5), 246},
        {"wrong check letter", mistyped, 247},
    };
    for (const Case &c : cases) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // Without DISPLAY or WAYLAND_DISPLAY the child has no display to use. The check is that it
      // exits with code 2 on a bad code.
      env.remove(QStringLiteral("DISPLAY"));
      env.remove(QStringLiteral("WAYLAND_DISPLAY"));
      p.setProcessEnvironment(env);
      p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), {QStringLiteral("--code"), c.code});
      // Waits up to 30 seconds for the child to exit.
      QVERIFY2(p.waitForFinished(30000), c.name);
      QCOMPARE(p.exitCode(), 2);
      const QString err = QString::fromUtf8(p.readAllStandardError());
      // The error names the --code option and repeats the code given, then ends with the same
      // message the dialog shows.
      QVERIFY2(err.contains(c.code) && err.contains(QStringLiteral("--code")), qPrintable(err));
      QVERIFY2(err.trimmed().endsWith(LettrixLang::LoadLangString(c.message)),
               qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + err));
    }
  }

  void screenshotOfTheRecords() {
    // Runs only when LETTRIX_SCREENSHOT_DIR names the folder for the picture.
    const QString folder = qEnvironmentVariable("LETTRIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
      QSKIP("LETTRIX_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(folder));
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    // Three weeks of games that get better, with ups and downs.
    const int scores[] = {9, 12, 8, 14, 11, 17, 15, 13, 19, 16, 21, 18, 24, 20, 23, 27, 22, 26};
    const int boards[] = {90, 95, 80, 100, 85, 110, 92,  75, 105,
                          88, 98, 84, 102, 86, 90,  101, 83, 94};
    QByteArray text;
    for (int i = 0; i < 18; ++i) {
      // Every third game uses the second set of letters.
      const std::string letters =
          i % 3 == 2 ? "RATESLINDOPEMCHAGSTURIONE" : "STARELQNIOPMEDTAGNSUOCLIE";
      // The day is i + 10 and the minute is 10 + i, padded to two digits. Every fourth game is
      // Spanish, every fifth lasts 2, and the second count is score × 2 / 3 in integer division
      // (14 gives 9).
      text += QStringLiteral("2026-11-%1T19:%2:00Z\t%3\t%4\t%5\t%6\t%7\t%8\n")
                  .arg(i + 10)
                  .arg(10 + i, 2, 10, QLatin1Char('0'))
                  .arg(i % 4 == 3 ? QStringLiteral("Español") : QStringLiteral("English"))
                  .arg(i % 5 == 4 ? 2 : 3)
                  .arg(QString::fromStdString(BoardCode::Make(
                      i % 4 == 3 ? BoardCode::Language::Spanish : BoardCode::Language::English,
                      letters)))
                  .arg(scores[i])
                  .arg(scores[i] * 2 / 3)
                  .arg(boards[i])
                  .toUtf8();
    }
    writeHistory(text);
    game.window->ShowRecords();
    frmRecords *records = game.window->RecordsWindow();
    // The size is given in font heights, so the window keeps its layout at any scale.
    records->resize(records->fontMetrics().height() * 62, records->fontMetrics().height() * 42);
    QVERIFY(QTest::qWaitForWindowExposed(records));
    QTest::qWait(200);
    // The file name tells the scale (QT_SCALE_FACTOR=2 gives 200).
    const int scale = qRound(records->devicePixelRatioF() * 100);
    QVERIFY(
        records->grab().save(QStringLiteral("%1/lettrix-records-%2.png").arg(folder).arg(scale)));
  }
};

// QTEST_MAIN provides main(), which creates the application and runs every private slot of
// tst_RecordsWindow.
QTEST_MAIN(tst_RecordsWindow)
#include "tst_RecordsWindow.moc"
