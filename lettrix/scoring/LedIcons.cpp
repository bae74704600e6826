#include "scoring/LedIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace LedIcons {
namespace {

QPixmap drawLed(const QColor &colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(1.0, 1.0, size - 2.0, size - 2.0);

  // A dark bezel, the lit lens with its glow towards the lower right, and a
  // highlight near the top left where the light catches the dome.
  p.setPen(QPen(colour.darker(260), size / 16.0));
  QRadialGradient lens(body.center() + QPointF(size * 0.12, size * 0.12), size * 0.55);
  lens.setColorAt(0.0, colour.lighter(150));
  lens.setColorAt(0.6, colour);
  lens.setColorAt(1.0, colour.darker(180));
  p.setBrush(lens);
  p.drawEllipse(body);

  QRadialGradient shine(QPointF(size * 0.36, size * 0.32), size * 0.3);
  shine.setColorAt(0.0, QColor(255, 255, 255, 230));
  shine.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawEllipse(QRectF(size * 0.14, size * 0.1, size * 0.46, size * 0.42));
  return pixmap;
}

} // namespace

// The one palette of the players: the LED beside each name and the marks of
// the words shared with that player are drawn from it, so a mark names its
// player by the colour the player is known by.
QColor PlayerColour(int player) {
  switch (player) {
  case 1: return QColor(0x3c, 0xd0, 0x4a);  // green
  case 2: return QColor(0x3a, 0x8e, 0xf0);  // blue
  case 3: return QColor(0xf2, 0x8c, 0x28);  // orange
  case 4: return QColor(0xc0, 0x4c, 0xe0);  // purple
  default: return QColor(0xc8, 0xc8, 0xd0); // white-grey
  }
}

QHash<QString, QIcon> Make() {
  QHash<QString, QIcon> icons;
  for (int player = 0; player <= 4; ++player) {
    QIcon icon;
    for (int size : {16, 24, 32})
      icon.addPixmap(drawLed(PlayerColour(player), size));
    icons.insert(player == 0 ? QStringLiteral("led") : QStringLiteral("led%1").arg(player), icon);
  }
  return icons;
}

} // namespace LedIcons
