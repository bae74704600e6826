#include "game/BoardPathOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kLineColour(255, 140, 0, 170);
const QColor kMarkColour(25, 60, 140, 220);
const QColor kFirstColour(0, 160, 70);
// The letter's part of a tile: all but this share of its side all round.
constexpr qreal kLetterInset = 0.18;

} // namespace

BoardPathOverlay::BoardPathOverlay(QWidget *parent, TileRect tileRect)
    : QWidget(parent), m_tileRect(std::move(tileRect)) {
  setObjectName(QStringLiteral("BoardPathOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
  // It covers the parent whatever size that takes.
  parent->installEventFilter(this);
  setGeometry(parent->rect());
}

void BoardPathOverlay::SetPath(std::vector<int> tiles) {
  std::erase_if(tiles, [](int t) { return t < 0 || t >= 25; });
  m_tiles = std::move(tiles);
  setGeometry(parentWidget()->rect());
  setVisible(!m_tiles.empty());
  if (!m_tiles.empty())
    raise();
  update();
}

bool BoardPathOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void BoardPathOverlay::paintEvent(QPaintEvent *) {
  if (m_tiles.empty())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect first = m_tileRect(m_tiles.front());
  const qreal size = std::min(first.width(), first.height());
  const qreal radius = size * 0.2;

  QPainterPath line;
  for (std::size_t i = 0; i < m_tiles.size(); ++i) {
    const QPointF centre = m_tileRect(m_tiles[i]).center();
    if (i == 0)
      line.moveTo(centre);
    else
      line.lineTo(centre);
  }
  // The line runs from tile to tile between the letters, never across one,
  // so every letter on the path stays as readable as the others.
  QPainterPath open;
  open.addRect(rect());
  for (const int t : m_tiles) {
    const QRectF tile = m_tileRect(t);
    const qreal inset = std::min(tile.width(), tile.height()) * kLetterInset;
    QPainterPath letter;
    letter.addRoundedRect(tile.adjusted(inset, inset, -inset, -inset), inset, inset);
    open = open.subtracted(letter);
  }
  painter.save();
  painter.setClipPath(open);
  painter.setPen(QPen(kLineColour, size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(line);
  painter.restore();

  // The first tile gets a ring around the whole tile, so where the word
  // begins shows at a glance.
  painter.setPen(QPen(kFirstColour, size * 0.07));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(first).adjusted(size * 0.06, size * 0.06, -size * 0.06, -size * 0.06));

  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::max(8, static_cast<int>(radius * 1.2)));
  painter.setFont(font);
  for (std::size_t i = 0; i < m_tiles.size(); ++i) {
    const QRect tile = m_tileRect(m_tiles[i]);
    // The number sits in the tile's upper left corner, clear of the letter.
    const QPointF centre(tile.left() + radius * 1.3, tile.top() + radius * 1.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(i == 0 ? kFirstColour : kMarkColour);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2),
                     Qt::AlignCenter, QString::number(i + 1));
  }
}
