#include <QImage>
#include <QTest>
#include <QWidget>

#include "game/BoardPathOverlay.h"

// The path overlay over a board of 5 × 5 tiles, painted into an image.
class tst_BoardPathOverlay final : public QObject {
  Q_OBJECT

private:
  static constexpr int kTile = 80;
  static constexpr int kGap = 6;

  // The line's orange, as against the numbers' blue, green and white.
  static bool lineColoured(QRgb pixel) {
    return qAlpha(pixel) > 0 && qRed(pixel) > qGreen(pixel) && qBlue(pixel) * 3 < qRed(pixel);
  }

  static QRect tileRect(int tile) {
    return {kGap + (tile % 5) * (kTile + kGap), kGap + (tile / 5) * (kTile + kGap), kTile, kTile};
  }

private slots:
  // The line joins the tiles but keeps off the middle of each tile, where
  // the letter is; between the tiles it shows.
  void theLineLeavesTheLettersReadable() {
    QWidget board;
    board.resize(5 * (kTile + kGap) + kGap, 5 * (kTile + kGap) + kGap);
    BoardPathOverlay overlay(&board, &tileRect);
    struct Case {
      const char *name;
      std::vector<int> tiles;
    };
    const Case cases[] = {
        {"along a row", {0, 1, 2, 3}},
        {"down a column", {2, 7, 12}},
        {"diagonals and turns", {0, 6, 12, 8, 4, 9}},
    };
    for (const Case &c : cases) {
      overlay.SetPath(c.tiles);
      QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      overlay.render(&image, {}, {}, QWidget::DrawChildren);
      for (std::size_t i = 0; i < c.tiles.size(); ++i) {
        const QRect tile = tileRect(c.tiles[i]);
        // The letter's part: the middle half of the tile.
        const QRect letter = tile.adjusted(kTile / 4, kTile / 4, -kTile / 4, -kTile / 4);
        for (int y = letter.top(); y <= letter.bottom(); y += 4)
          for (int x = letter.left(); x <= letter.right(); x += 4)
            QVERIFY2(!lineColoured(image.pixel(x, y)),
                     qPrintable(QStringLiteral("%1: tile %2 at %3,%4")
                                    .arg(QLatin1String(c.name))
                                    .arg(c.tiles[i])
                                    .arg(x)
                                    .arg(y)));
        if (i + 1 < c.tiles.size()) {
          const QPoint between = (tile.center() + tileRect(c.tiles[i + 1]).center()) / 2;
          QVERIFY2(lineColoured(image.pixel(between)), c.name);
        }
      }
    }
  }
};

QTEST_MAIN(tst_BoardPathOverlay)
#include "tst_BoardPathOverlay.moc"
