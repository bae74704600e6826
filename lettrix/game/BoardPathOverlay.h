#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

// A word's path drawn over the board after a game: the tiles in order, each
// with its number, joined by a line that stops short of the letters, the
// first tile ringed. It lies over the
// whole board area, lets the mouse through, and draws nothing while no path
// is set. Where the tiles are comes from the window, which places them.
class BoardPathOverlay final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(BoardPathOverlay)

public:
  // The rectangle of tile 0..24 in the parent's coordinates.
  using TileRect = std::function<QRect(int tile)>;

  BoardPathOverlay(QWidget *parent, TileRect tileRect);

  void SetPath(std::vector<int> tiles);
  void Clear() { SetPath({}); }
  // The tiles marked, in path order; empty when nothing is drawn.
  const std::vector<int> &MarkedTiles() const { return m_tiles; }

protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TileRect m_tileRect;
  std::vector<int> m_tiles;
};
