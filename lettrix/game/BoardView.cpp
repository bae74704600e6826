/*
 * Draws the board tiles from a clsBoard onto their PictureBox canvases, in colours taken from the
 * motif's LeftTiles. Draw keeps what each tile last showed in m_drawn and repaints only the tiles
 * whose value, visibility, underline or grey state changed. m_paints counts the face and letter
 * paints of each tile, which PaintCount reads and ResetPaintCounts clears. Drawn and PaintCount
 * return a default-built value for a tile outside 0..kTileCount-1.
 */
#include "game/BoardView.h"

#include <QPainter>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "game/clsMotif.h"
#include "ui/PictureBox.h"
#include "ui/ScreenLayout.h"

BoardView::BoardView(const std::array<PictureBox *, 25> &tiles, const clsMotif &motif)
    : m_tiles(tiles), m_motif(motif) {}

void BoardView::Draw(const clsBoard &board) {
  const QColor bevel = ColorFromRgbNumber(m_motif.LeftTiles.BevelRGB);
  const QColor normal = ColorFromRgbNumber(m_motif.LeftTiles.FontRGB);
  const QColor greyed = ColorFromRgbNumber(m_motif.LeftTiles.GrayedRGB);
  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    const auto column = static_cast<std::int16_t>(t % clsBoard::kSide),
               row = static_cast<std::int16_t>(t / clsBoard::kSide);
    PictureBox *tile = m_tiles[static_cast<std::size_t>(t)];
    DrawnTile &drawn = m_drawn[static_cast<std::size_t>(t)];
    if (!board.TileVisible(column, row)) {
      drawn.visible = false;
      tile->hide();
      continue;
    }
    const std::string value = board.TileValue(column, row);
    const bool isGreyed = board.TileGreyed(column, row);
    const bool underlined = board.TileUnderlined(column, row);
    const bool wasVisible = drawn.visible;
    const bool wasUnderlined = drawn.underlined;
    const bool valueChanged = value != drawn.value;
    // Nothing changed, so the tile is left as drawn; a tile that was hidden always gets redrawn
    // here, because wasVisible is false.
    if (!valueChanged && wasVisible && underlined == wasUnderlined && isGreyed == drawn.greyed)
      continue;
    drawn.greyed = isGreyed;

    // A QU tile shows Q with a lower-case u tucked in close to it.
    const bool isQ = !value.empty() && value[0] == 'Q';
    const QString letter = value.empty() ? QString() : cp1252::toQString(value.substr(0, 1));
    QFont font = tile->font();
    const QFontMetrics metrics(font);
    int letterWidth = metrics.horizontalAdvance(letter);
    if (isQ)
      letterWidth += metrics.horizontalAdvance(QLatin1Char('u')) - 2;
    // Centres the letter, e.g. a tile 60 wide and a Q 20 wide with a u 12 wide gives letterWidth
    // 30 and x 15.
    const int x = (tile->width() - letterWidth) / 2;
    const int baseline = (tile->height() + metrics.capHeight()) / 2;

    auto drawLetter = [&](QPainter &painter, int left, int base) {
      painter.drawText(left, base, letter);
      if (isQ)
        painter.drawText(left + metrics.horizontalAdvance(letter) - 3, base, QStringLiteral("u"));
    };
    Paints &paints = m_paints[static_cast<std::size_t>(t)];
    // Only a new value or a removed underline repaints the face and its bevel letter, one pixel
    // lower; a changed grey state or an added underline is drawn over the old letter.
    if (valueChanged || (wasUnderlined && !underlined)) {
      tile->RepaintPicture();
      ++paints.faces;
      drawn.value = value;
      QPainter painter(&tile->Canvas());
      painter.setRenderHint(QPainter::TextAntialiasing);
      painter.setFont(font);
      painter.setPen(bevel);
      drawLetter(painter, x, baseline + 1);
    }
    drawn.underlined = underlined;
    {
      QPainter painter(&tile->Canvas());
      painter.setRenderHint(QPainter::TextAntialiasing);
      font.setUnderline(underlined);
      painter.setFont(font);
      painter.setPen(isGreyed ? greyed : normal);
      // One pixel left of the bevel copy, so the bevel shows down and to the right of the letter.
      drawLetter(painter, x - 1, baseline);
    }
    ++paints.letters;
    tile->Painted();
    if (!wasVisible) {
      tile->show();
      drawn.visible = true;
    }
  }
}

BoardView::DrawnTile BoardView::Drawn(int tile) const {
  if (tile < 0 || tile >= clsBoard::kTileCount)
    return {};
  return m_drawn[static_cast<std::size_t>(tile)];
}

BoardView::Paints BoardView::PaintCount(int tile) const {
  if (tile < 0 || tile >= clsBoard::kTileCount)
    return {};
  return m_paints[static_cast<std::size_t>(tile)];
}

void BoardView::ResetPaintCounts() {
  m_paints.fill(Paints{});
}
