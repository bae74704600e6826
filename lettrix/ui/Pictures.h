#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The game's own pictures, drawn at the size asked for so that stretching
// never blurs them: window background, right-hand panel, tile and strip
// faces, clock and score boxes, ready-button faces, banners and player LEDs.
namespace Pictures {

QPixmap Background(QSize size);
QPixmap Placcard(QSize size);
QPixmap TileFace(QSize size);
QPixmap StripFace(QSize size);
QPixmap CaptionBox(QSize size);
QPixmap ReadyFace(QSize size, bool pressed);
QPixmap Banner(QSize size);
// Player LEDs 1 to 4, one colour each.
QPixmap Led(int player, QSize size);
// The splash window's picture.
QPixmap Splash(QSize size);
// The program's icon: "lettrix" of the desktop's icon theme, as the menu
// entry and the task switcher show it, or the built-in picture when the
// theme has none (not installed, or run from the build).
QIcon ProgramIcon();
// The built-in picture alone: the icon of the start, before the theme has
// been searched (which takes longer than showing the splash window).
QIcon BuiltInIcon();

} // namespace Pictures
