/*
 * Draws each game picture on demand with QPainter into a transparent pixmap of the requested size,
 * so it stays sharp at any size. Most faces share raisedFace and differ only in corner radius and
 * their three colours. Splash lays tiles drawn by TileFace over Background, and Led takes its
 * colours from LedIcons. The program icon comes from the desktop's icon theme, with a Qt resource
 * picture as the fallback.
 */
#include "ui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "scoring/LedIcons.h"

namespace Pictures {
namespace {

// Sizes are raised to at least 1x1 because a null pixmap cannot be painted on; each picture starts
// from this transparent base.
QPixmap blank(QSize size) {
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPainterPath rounded(const QRectF &rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A raised, slightly glossy face: a soft shadow below, a vertical gradient,
// a light rim along the top and a darker outline.
void raisedFace(QPainter &p, QSize size, qreal radius, const QColor &top, const QColor &bottom,
                const QColor &outline) {
  // The half-pixel inset puts the 1-pixel outline on pixel centres, and cutting 2.5 leaves room
  // for the shadow shifted 1.5 right and down: at 40x40 the face spans 0.5 to 38 and the shadow 2
  // to 39.5, both inside the pixmap.
  const QRectF area(0.5, 0.5, size.width() - 2.5, size.height() - 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(rounded(area.translated(1.5, 1.5), radius));

  QLinearGradient fill(area.topLeft(), area.bottomLeft());
  fill.setColorAt(0.0, top);
  fill.setColorAt(0.55, top.darker(104));
  fill.setColorAt(1.0, bottom);
  p.setBrush(fill);
  p.setPen(QPen(outline, 1.0));
  p.drawPath(rounded(area, radius));

  // The gloss fades to clear halfway down; its shape is inset 1.5 on three sides and ends at 55%
  // of the height, with a smaller radius so it sits inside the rim.
  QLinearGradient gloss(area.topLeft(), QPointF(area.left(), area.top() + area.height() * 0.5));
  gloss.setColorAt(0.0, QColor(255, 255, 255, 150));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawPath(rounded(area.adjusted(1.5, 1.5, -1.5, -area.height() * 0.45), radius * 0.8));
}

} // namespace

QPixmap Background(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient base(0, 0, size.width(), size.height());
  base.setColorAt(0.0, QColor(0x1b, 0x2a, 0x4e));
  base.setColorAt(0.55, QColor(0x16, 0x3f, 0x5c));
  base.setColorAt(1.0, QColor(0x0e, 0x5a, 0x5e));
  p.fillRect(pixmap.rect(), base);

  // A soft glow centred 22% across and 35% down, with a radius of 55% of the width, fading to
  // fully clear at its edge.
  QRadialGradient glow(size.width() * 0.22, size.height() * 0.35, size.width() * 0.55);
  glow.setColorAt(0.0, QColor(120, 190, 255, 60));
  glow.setColorAt(1.0, QColor(120, 190, 255, 0));
  p.fillRect(pixmap.rect(), glow);

  // Faint diagonal bands give the surface some depth.
  p.setPen(Qt::NoPen);
  // Starting at minus the height lets bands that begin left of the canvas slant into it; each band
  // is 18 pixels wide, moves one pixel right for each pixel down, and repeats every 46 pixels
  // across.
  for (int i = -size.height(); i < size.width(); i += 46) {
    QPainterPath band;
    band.moveTo(i, 0);
    band.lineTo(i + 18, 0);
    band.lineTo(i + 18 + size.height(), size.height());
    band.lineTo(i + size.height(), size.height());
    band.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 7));
    p.drawPath(band);
  }
  return pixmap;
}

QPixmap Placcard(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The 1-pixel inset keeps the 1.2-pixel outline inside the pixmap.
  const QRectF area(1, 1, size.width() - 2, size.height() - 2);
  QLinearGradient fill(area.topLeft(), area.bottomLeft());
  fill.setColorAt(0.0, QColor(255, 255, 255, 64));
  fill.setColorAt(1.0, QColor(255, 255, 255, 28));
  p.setBrush(fill);
  p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
  p.drawPath(rounded(area, 10));
  return pixmap;
}

QPixmap TileFace(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  raisedFace(p, size, 8, QColor(0xff, 0xfd, 0xf4), QColor(0xd9, 0xcf, 0xb4),
             QColor(0x8a, 0x80, 0x6a));
  // A shallow dish in the middle, as on a real cube.
  const QRectF dish(size.width() * 0.12, size.height() * 0.12, size.width() * 0.74,
                    size.height() * 0.74);
  // The shade stays clear out to 85% of its radius, so it tints only the rim of the dish.
  QRadialGradient shade(dish.center(), dish.width() * 0.62);
  shade.setColorAt(0.0, QColor(255, 255, 255, 0));
  shade.setColorAt(0.85, QColor(255, 255, 255, 0));
  shade.setColorAt(1.0, QColor(120, 100, 60, 38));
  p.setBrush(shade);
  p.setPen(Qt::NoPen);
  p.drawEllipse(dish);
  return pixmap;
}

QPixmap StripFace(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  raisedFace(p, size, 4, QColor(0xff, 0xf6, 0xd8), QColor(0xe6, 0xc8, 0x7a),
             QColor(0x8e, 0x6f, 0x2c));
  return pixmap;
}

QPixmap CaptionBox(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  raisedFace(p, size, 9, QColor(0xf4, 0xf7, 0xfb), QColor(0xb7, 0xc4, 0xd3),
             QColor(0x4d, 0x5d, 0x73));
  return pixmap;
}

QPixmap ReadyFace(QSize size, bool pressed) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A radius of 45% of the height rounds the ends almost into semicircles; the pressed and
  // released faces differ only in their gradient colours and share the outline.
  const qreal radius = size.height() * 0.45;
  if (pressed)
    raisedFace(p, size, radius, QColor(0x7c, 0xc4, 0x6a), QColor(0x9e, 0xdc, 0x8c),
               QColor(0x2c, 0x5e, 0x22));
  else
    raisedFace(p, size, radius, QColor(0xd8, 0xf5, 0xc8), QColor(0x72, 0xbf, 0x5c),
               QColor(0x2c, 0x5e, 0x22));
  return pixmap;
}

QPixmap Banner(QSize size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  raisedFace(p, size, size.height() * 0.3, QColor(0xff, 0xf1, 0xb8), QColor(0xe0, 0xa8, 0x2e),
             QColor(0x8a, 0x5a, 0x0a));
  return pixmap;
}

QPixmap Led(int player, QSize size) {
  // The word lists mark shared words in the same colours.
  const QColor colour = LedIcons::PlayerColour((player >= 1 && player <= 4) ? player : 1);
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ball(1, 1, size.width() - 2, size.height() - 2);
  // The gradient's centre is shifted up and to the left to put the lit side there, and the small
  // white ellipse drawn after it adds a highlight.
  QRadialGradient body(ball.center() + QPointF(-ball.width() * 0.15, -ball.height() * 0.2),
                       ball.width() * 0.65);
  body.setColorAt(0.0, colour.lighter(160));
  body.setColorAt(0.6, colour);
  body.setColorAt(1.0, colour.darker(170));
  p.setBrush(body);
  p.setPen(QPen(colour.darker(220), 1.0));
  p.drawEllipse(ball);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QRectF(ball.left() + ball.width() * 0.25, ball.top() + ball.height() * 0.12,
                       ball.width() * 0.35, ball.height() * 0.25));
  return pixmap;
}

QPixmap Splash(QSize size) {
  QPixmap pixmap = Background(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A row of tiles spelling the name across the top.
  const QString name = QStringLiteral("LETTRIX");
  // The tile side is the smaller of a ninth of the width and a third of the height, and the seven
  // letters are centred: at 450x300 the tile is 50 and the row starts at x 50.
  const int tile = std::min(size.width() / 9, size.height() / 3);
  const int left = (size.width() - tile * static_cast<int>(name.size())) / 2;
  QFont font;
  font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans")});
  font.setBold(true);
  // Letters are 60% of the tile side in pixels.
  font.setPixelSize(tile * 6 / 10);
  p.setFont(font);
  for (int i = 0; i < name.size(); ++i) {
    // Each cell is inset 2 pixels on every side of its slot and sits a sixth of the way down; its
    // letter is drawn in grey one pixel down and right, then in black on top, as a shadow.
    const QRect cell(left + i * tile + 2, size.height() / 6, tile - 4, tile - 4);
    p.drawPixmap(cell.topLeft(), TileFace(cell.size()));
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawText(cell.translated(1, 1), Qt::AlignCenter, name.mid(i, 1));
    p.setPen(Qt::black);
    p.drawText(cell, Qt::AlignCenter, name.mid(i, 1));
  }
  return pixmap;
}

QIcon ProgramIcon() {
  // The built-in picture is used when the theme has no "lettrix" icon.
  return QIcon::fromTheme(QStringLiteral("lettrix"), BuiltInIcon());
}

QIcon BuiltInIcon() {
  return QIcon(QStringLiteral(":/lettrix/pictures/lettrix.svg"));
}

} // namespace Pictures
