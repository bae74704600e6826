/*
 * Builds a small Spanish dictionary once, solves fixed boards into a frmSolverResult window
 * through RunSolver, and reads the window back. initTestCase writes the .lex file that every solve
 * loads; each slot makes a fresh Run, so no rows or totals carry over between cases. The player's
 * own list decides the unique totals and which rows carry an LED icon, and header clicks and
 * double-clicks are driven as simulated mouse events on the window's list.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <fstream>

#include "board/clsBoard.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "scoring/LedIcons.h"
#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"
#include "tracing/RunSolver.h"
#include "tracing/frmSolverResult.h"

// The solver's results window over a real dictionary file and board: totals,
// unique totals with the LED marks, sorting by the headings, hiding.
class tst_SolverResult final : public QObject {
  Q_OBJECT

private:
  // Row 0: C A S A D, row 1: J J J J O. On it lie CASA, ASADO and CASADO.
  static constexpr const char *kBoard = "CASADJJJJOJJJJJJJJJJJJJJJ";

  QTemporaryDir m_dir;
  // Set by initTestCase before any slot runs; solve loads it anew for every solve.
  std::string m_lexPath;

  // Reads column c of every top-level row in the order shown, so sorting can be checked by
  // comparing lists.
  QStringList column(const frmSolverResult &w, int c) {
    QStringList texts;
    for (int i = 0; i < w.lvWords()->topLevelItemCount(); ++i)
      texts << w.lvWords()->topLevelItem(i)->text(c);
    return texts;
  }

  // The window and both lists live as long as the case, since RunSolver is given the window, the
  // solver's list and the player's list.
  struct Run {
    frmSolverResult window;
    clsWordlist W;
    clsWordlist own;
  };

  void solve(Run &run, const char *board) {
    clsBoard tiles;
    tiles.CreateBoard(board);
    clsDictionary dict;
    QCOMPARE(dict.LoadDictionary(m_lexPath), std::int16_t(0));
    // The LED icons must be set before RunSolver fills the rows, since the rows of found words
    // show one.
    run.window.setImageList(LedIcons::Make());
    // The last argument is a list of players' lists; here it holds only run.own.
    RunSolver(run.window, run.W, tiles, dict, clsScoreRules{0, true}, {&run.own});
  }

  // Clicks the middle of a heading section, in the header viewport's coordinates.
  void clickHeader(frmSolverResult &w, int section) {
    QHeaderView *header = w.lvWords()->header();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    const auto built = LexBuilder::BuildLex("casa\ncasado\nasado\ncasas\nsaco\ndosa\nperro\n",
                                            LexBuilder::Language::Spanish, " window test");
    m_lexPath = (m_dir.path() + QStringLiteral("/test.lex")).toStdString();
    std::ofstream(m_lexPath, std::ios::binary)
        .write(built.bytes.data(), static_cast<std::streamsize>(built.bytes.size()));
  }

  void totalsAndUniqueTotals() {
    Run run;
    // With CASA found by the player, the unique totals are the three words minus CASA: 2 words,
    // and 6 - 1 = 5 points.
    run.own.AddWord("CASA", true, clsScoreRules{});
    solve(run, kBoard);
    QVERIFY(run.window.isVisible());
    QCOMPARE(column(run.window, 0), (QStringList{"ASADO", "CASA", "CASADO"}));
    // Scores are shown padded with a leading space, and rows start in ascending word order.
    QCOMPARE(column(run.window, 1), (QStringList{" 2", " 1", " 3"}));
    QCOMPARE(run.window.lblTotalWords()->text(), QStringLiteral("3"));
    QCOMPARE(run.window.lblTotalScore()->text(), QStringLiteral("6"));
    QCOMPARE(run.window.lblUniqueWords()->text(), QStringLiteral("2"));
    QCOMPARE(run.window.lblUniqueScore()->text(), QStringLiteral("5"));
    // Only the word the player found carries the player's LED.
    QVERIFY(run.window.lvWords()->topLevelItem(0)->icon(0).isNull());
    // Row 0 is ASADO, which the player missed, row 1 is CASA, which the player found.
    QVERIFY(!run.window.lvWords()->topLevelItem(1)->icon(0).isNull());
  }

  void playerFoundEverything() {
    Run run;
    for (const char *w : {"CASADO", "ASADO", "CASA"})
      run.own.AddWord(w, true, clsScoreRules{});
    solve(run, kBoard);
    QCOMPARE(run.window.lblUniqueWords()->text(), QStringLiteral("0"));
    QCOMPARE(run.window.lblUniqueScore()->text(), QStringLiteral("0"));
    for (int i = 0; i < run.window.lvWords()->topLevelItemCount(); ++i)
      QVERIFY(!run.window.lvWords()->topLevelItem(i)->icon(0).isNull());
  }

  void boardWithoutWords() {
    Run run;
    // A board with no words still sets every total to "0".
    solve(run, "JJJJJJJJJJJJJJJJJJJJJJJJJ");
    QCOMPARE(run.window.lvWords()->topLevelItemCount(), 0);
    for (QLabel *label : {run.window.lblTotalWords(), run.window.lblTotalScore(),
                          run.window.lblUniqueWords(), run.window.lblUniqueScore()})
      QCOMPARE(label->text(), QStringLiteral("0"));
  }

  void headingsSortDescendingFirst() {
    Run run;
    solve(run, kBoard);
    // The first click sorts by score descending, CASADO 3, ASADO 2, CASA 1, the second click
    // ascending, and a click on the word column starts descending again.
    clickHeader(run.window, 1);
    QCOMPARE(column(run.window, 0), (QStringList{"CASADO", "ASADO", "CASA"}));
    clickHeader(run.window, 1);
    QCOMPARE(column(run.window, 0), (QStringList{"CASA", "ASADO", "CASADO"}));
    clickHeader(run.window, 0);
    QCOMPARE(column(run.window, 0), (QStringList{"CASADO", "CASA", "ASADO"}));
  }

  void doubleClickAsksForTheWordAndOkHides() {
    Run run;
    solve(run, kBoard);
    QSignalSpy lookUps(&run.window, &frmSolverResult::LookUpRequested);
    // In the starting ascending order, row 2 is CASADO.
    QTreeWidgetItem *item = run.window.lvWords()->topLevelItem(2);
    const QRect rect = run.window.lvWords()->visualItemRect(item);
    QVERIFY(rect.isValid());
    // A double-click arrives after the press and release of the first click.
    QTest::mouseClick(run.window.lvWords()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(run.window.lvWords()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(lookUps.count(), 1);
    QCOMPARE(lookUps.at(0).at(0).toString(), QStringLiteral("CASADO"));

    // OK and close both hide the window, and the rows stay for the next time it is shown.
    QTest::mouseClick(run.window.cmdOK(), Qt::LeftButton);
    QVERIFY(!run.window.isVisible());
    run.window.show();
    run.window.close();
    QVERIFY(!run.window.isVisible());
    QCOMPARE(run.window.lvWords()->topLevelItemCount(), 3); // the results stay
  }
};

QTEST_MAIN(tst_SolverResult)
#include "tst_SolverResult.moc"
