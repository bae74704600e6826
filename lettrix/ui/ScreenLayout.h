#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

class PictureBox;
class QFont;
class QLabel;
class QWidget;

// Drawing and placement helpers shared by the main window and the dialogs:
// the shadowed captions of every boxed text, colours in the stored
// 0x00BBGGRR form, twips, and centring a dialog on the main window.

// A font of the design: its face, or a similar one fontconfig substitutes.
QFont NamedFont(const char *family, double points, bool bold);

// A label's background colour (it must fill its background). The main
// window's name labels show a player's state so: the button face normally,
// green once the player is ready.
void SetLabelColour(QLabel *label, const QColor &colour);
QColor ButtonFace(const QWidget *widget);

// A colour given as 0x00BBGGRR.
QColor ColorFromRgbNumber(std::uint32_t bbggrr);

// Twips per pixel of a widget's screen (15 at 96 dpi).
double TwipsPerPixelX(const QWidget *widget);
double TwipsPerPixelY(const QWidget *widget);

// A centred caption of one or two lines (split at a line break) with a grey
// shadow one pixel down and right; dx, dy move it off centre. The box's own
// picture is repainted first; the box is hidden when hide is set.
void PrintShadowed(const QString &text, PictureBox *box, int dx = 0, int dy = 0,
                   std::optional<QColor> colour = std::nullopt, bool hide = false);

// Centres a dialog on the main window, kept on the screen.
void CenterOnMainForm(QWidget *dialog, const QWidget *mainForm);

// Places a window on the main window's screen, level with the main window's
// top, where it leaves an area of the main window (in global coordinates) in
// sight and hides least of the main window: right of the main window, else
// left of it, else over it right of the area, else left of the area. When no
// place leaves the area whole, the window goes where it hides least of it.
void PlaceBeside(QWidget *window, const QWidget *mainForm, const QRect &keepInSight);
