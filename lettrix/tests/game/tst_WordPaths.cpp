#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <set>
#include <vector>

#include "game/BoardPathOverlay.h"
#include "game/session/GameSession.h"
#include "tracing/frmSolverResult.h"
#include "tst_SoloGameSupport.h"

namespace {

std::vector<int> marked(const SoloGame &game) {
  return game.window->PathOverlay()->MarkedTiles();
}

QTreeWidgetItem *row(QTreeWidget *list, const QString &word) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == word)
      return list->topLevelItem(i);
  return nullptr;
}

// The letters the tiles spell, and whether each touches the one before and
// none is used twice.
QString spelled(const SoloGame &game, const std::vector<int> &tiles) {
  QString text;
  std::set<int> seen;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int t = tiles[i];
    if (!seen.insert(t).second)
      return QStringLiteral("tile %1 twice").arg(t);
    if (i > 0 && (qAbs(t / 5 - tiles[i - 1] / 5) > 1 || qAbs(t % 5 - tiles[i - 1] % 5) > 1))
      return QStringLiteral("tiles %1 and %2 do not touch").arg(tiles[i - 1]).arg(t);
    text += QString::fromStdString(game.window->Session().Board().TileValue(t));
  }
  return text;
}

} // namespace

// A word selected after the game shows its path on the board; during a game
// nothing is drawn, and clearing the selection or a new game removes it.
class tst_WordPaths final : public QObject {
  Q_OBJECT

private slots:
  void nothingIsDrawnDuringAGame() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    game.Type(QStringLiteral("quid"));
    game.Enter();
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("QUID")});
    QTreeWidget *own = MainControl<QTreeWidget>(*game.window, "lvWords", 0);
    own->setCurrentItem(own->topLevelItem(0));
    QVERIFY(own->topLevelItem(0)->isSelected());
    QVERIFY(marked(game).empty());
    QVERIFY(!game.window->PathOverlay()->isVisible());
    game.window->ShowWordPath(QStringLiteral("QUID"));
    QVERIFY(marked(game).empty());
  }

  void selectingAWordAfterTheGameDrawsItsPath() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    game.Type(QStringLiteral("quid"));
    game.Enter();
    game.Type(QStringLiteral("gnat"));
    game.Enter();
    game.EndClock();
    QVERIFY(!game.window->Session().Status().gameinprogress);

    // From the own list, with the mouse: Q(U) I D, one path only.
    QTreeWidget *own = MainControl<QTreeWidget>(*game.window, "lvWords", 0);
    own->clearSelection();
    QTest::mouseClick(own->viewport(), Qt::LeftButton, {},
                      own->visualItemRect(own->topLevelItem(0)).center());
    QCOMPARE(marked(game), (std::vector<int>{10, 11, 12}));
    QVERIFY(game.window->PathOverlay()->isVisible());
    // The arrow keys in the main window move through the list as well.
    own->setFocus();
    QTest::keyClick(own, Qt::Key_Down);
    QCOMPARE(own->currentItem()->text(0), QStringLiteral("GNAT"));
    QCOMPARE(marked(game), (std::vector<int>{3, 8, 7, 2}));

    // From the solver's list, with the keyboard.
    frmSolverResult *solver = game.window->SolverResult();
    QVERIFY(solver != nullptr);
    QTreeWidget *all = solver->lvWords();
    all->setFocus();
    all->setCurrentItem(row(all, QStringLiteral("GNAT")));
    QCOMPARE(marked(game), (std::vector<int>{3, 8, 7, 2}));
    QTest::keyClick(all, Qt::Key_Down);
    QCOMPARE(all->currentItem()->text(0), QStringLiteral("MOAT"));
    // MOAT has two paths (the A at 1 or at 7): the solver's first is shown.
    const std::vector<int> moat = marked(game);
    QCOMPARE(spelled(game, moat), QStringLiteral("MOAT"));
    QVERIFY(moat == (std::vector<int>{5, 6, 1, 2}) || moat == (std::vector<int>{5, 6, 7, 2}));
    QTest::keyClick(all, Qt::Key_Down);
    QTest::keyClick(all, Qt::Key_Down);
    QCOMPARE(all->currentItem()->text(0), QStringLiteral("TANG"));
    QCOMPARE(marked(game), (std::vector<int>{2, 7, 8, 3}));

    // Clearing the selection removes the path.
    all->clearSelection();
    QVERIFY(marked(game).empty());
    QVERIFY(!game.window->PathOverlay()->isVisible());

    // So does a new game.
    all->setCurrentItem(row(all, QStringLiteral("QUID")));
    QCOMPARE(marked(game), (std::vector<int>{10, 11, 12}));
    game.window->DoNewGame();
    QVERIFY(marked(game).empty());
    QVERIFY(!game.window->PathOverlay()->isVisible());
  }

  // A word the board does not hold (the solver's list of an earlier board)
  // draws nothing.
  void aWordNotOnTheBoardDrawsNothing() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    game.EndClock();
    game.window->ShowWordPath(QStringLiteral("ZEBRA"));
    QVERIFY(marked(game).empty());
    game.window->ShowWordPath(QStringLiteral("********"));
    QVERIFY(marked(game).empty());
  }

  void screenshotOfAPath() {
    const QString folder = qEnvironmentVariable("LETTRIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
      QSKIP("LETTRIX_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(folder));
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.window->resize(800, 540);
    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    game.EndClock();
    if (game.window->SolverResult() != nullptr)
      game.window->SolverResult()->hide();
    QTreeWidget *own = MainControl<QTreeWidget>(*game.window, "lvWords", 0);
    own->setCurrentItem(own->topLevelItem(0));
    QCOMPARE(marked(game).size(), std::size_t(4));
    QTest::qWait(200);
    const int scale = qRound(game.window->devicePixelRatioF() * 100);
    QVERIFY(
        game.window->grab().save(QStringLiteral("%1/lettrix-path-%2.png").arg(folder).arg(scale)));
  }
};

QTEST_MAIN(tst_WordPaths)
#include "tst_WordPaths.moc"
