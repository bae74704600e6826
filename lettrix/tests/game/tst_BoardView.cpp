#include <QTest>
#include <QWidget>

#include <array>
#include <string>

#include "board/clsBoard.h"
#include "game/BoardView.h"
#include "game/clsMotif.h"
#include "ui/PictureBox.h"
#include "ui/Pictures.h"

// The board view's record of what it drew is its own: the board's tiles
// change freely, and only the next drawing brings the record up to date and
// paints what changed.
class tst_BoardView final : public QObject {
  Q_OBJECT

private slots:
  void drawnStateIsKeptApartFromTheBoard() {
    QWidget parent;
    std::array<PictureBox *, 25> tiles{};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      tiles[i] = new PictureBox(&parent);
      tiles[i]->setPicture(&Pictures::TileFace);
      tiles[i]->setGeometry(static_cast<int>(i % 5) * 60, static_cast<int>(i / 5) * 60, 56, 52);
    }
    const clsMotif motif;
    BoardView view(tiles, motif);
    clsBoard board;
    board.CreateBoard("QBCDEFGHIJKLMNOPQRSTUVWXY");

    // Before the first drawing every tile counts as shown and blank.
    QCOMPARE(view.Drawn(0).value, std::string());
    QVERIFY(view.Drawn(0).visible);
    view.Draw(board);
    QCOMPARE(view.Drawn(0).value, std::string("QU"));
    for (int t = 0; t < 25; ++t) {
      QCOMPARE(view.PaintCount(t).faces, 1);
      QCOMPARE(view.PaintCount(t).letters, 1);
    }

    board.SetTileGreyed(1, 0, true);
    board.SetTileVisible(2, 0, false);
    board.SetTileUnderlined(3, 0, true);
    // The record stays as drawn until the next drawing.
    QVERIFY(!view.Drawn(1).greyed);
    QVERIFY(view.Drawn(2).visible);
    QVERIFY(!view.Drawn(3).underlined);
    view.Draw(board);
    QVERIFY(view.Drawn(1).greyed);
    QVERIFY(!view.Drawn(2).visible);
    QVERIFY(tiles[2]->isHidden());
    QVERIFY(view.Drawn(3).underlined);
    // Greying and underlining paint the letter again on the same face.
    QCOMPARE(view.PaintCount(1).faces, 1);
    QCOMPARE(view.PaintCount(1).letters, 2);
    QCOMPARE(view.PaintCount(3).faces, 1);
    QCOMPARE(view.PaintCount(3).letters, 2);
    QCOMPARE(view.PaintCount(4).letters, 1);

    // Clearing the board's marks leaves the record alone.
    board.ResetBoardStatus();
    QVERIFY(view.Drawn(1).greyed);
    QVERIFY(!view.Drawn(2).visible);
    view.ResetPaintCounts();
    view.Draw(board);
    QVERIFY(!view.Drawn(1).greyed);
    QVERIFY(view.Drawn(2).visible);
    QVERIFY(!tiles[2]->isHidden());
    // A lost underline needs a fresh face; a tile shown again does not.
    QCOMPARE(view.PaintCount(3).faces, 1);
    QCOMPARE(view.PaintCount(2).faces, 0);
    QCOMPARE(view.PaintCount(2).letters, 1);
    QCOMPARE(view.PaintCount(4).letters, 0);

    // Tiles outside the board read as blank and unpainted.
    QCOMPARE(view.PaintCount(25).letters, 0);
    QCOMPARE(view.PaintCount(-1).faces, 0);
    QCOMPARE(view.Drawn(25).value, std::string());
  }
};

QTEST_MAIN(tst_BoardView)
#include "tst_BoardView.moc"
