/*
 * Shared helpers for laying out windows: font and colour setup, twip conversion, shadowed captions
 * drawn into a PictureBox, and placing dialogs and side windows relative to the main window on its
 * screen. PrintShadowed relies on PictureBox's order of calls: it restores the box's own picture,
 * draws into its Canvas, and then calls Painted.
 */
#include "ui/ScreenLayout.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <utility>

#include "ui/PictureBox.h"

QFont NamedFont(const char *family, double points, bool bold) {
  QFont font;
  // Ask for the design's face and let fontconfig substitute a similar one.
  font.setFamilies({QString::fromLatin1(family), QStringLiteral("DejaVu Sans")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void SetLabelColour(QLabel *label, const QColor &colour) {
  QPalette palette = label->palette();
  // The Window role is the colour a label fills its background with; the label's other roles are
  // kept.
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

QColor ButtonFace(const QWidget *widget) {
  return QApplication::palette(widget).color(QPalette::Button);
}

// The number holds red in its low byte, then green, then blue: 0xFF8000 gives red 0x00, green 0x80
// and blue 0xFF.
QColor ColorFromRgbNumber(std::uint32_t bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

double TwipsPerPixelX(const QWidget *widget) {
  const int dpi = widget != nullptr ? widget->logicalDpiX() : 96;
  // 1440 twips per inch divided by dots per inch: 96 dpi gives 15, and a null widget or a
  // non-positive dpi counts as 96.
  return 1440.0 / (dpi > 0 ? dpi : 96);
}

double TwipsPerPixelY(const QWidget *widget) {
  const int dpi = widget != nullptr ? widget->logicalDpiY() : 96;
  return 1440.0 / (dpi > 0 ? dpi : 96);
}

void PrintShadowed(const QString &text, PictureBox *box, int dx, int dy,
                   std::optional<QColor> colour, bool hide) {
  if (box == nullptr)
    return;
  // Restoring the picture first wipes any caption printed before.
  box->RepaintPicture();
  // Only the first line break splits the text, so any later breaks stay in the second line;
  // carriage returns are removed from both parts.
  const qsizetype brk = text.indexOf(QLatin1Char('\n'));
  const QString first = brk < 0 ? text : text.left(brk).remove(QLatin1Char('\r'));
  const QString second = brk < 0 ? QString() : text.mid(brk + 1).remove(QLatin1Char('\r'));
  // The design's fonts are often replaced by wider ones; a caption that would
  // overflow its box is set a little smaller instead of being cut off.
  QFont font = box->font();
  // At most eight shrinks of 8% each, stopping once the wider line fits with 3 pixels to spare on
  // each side or the size is down to 6 points, so the font ends no smaller than about half its
  // starting size.
  for (int step = 0; step < 8; ++step) {
    const QFontMetrics fit(font);
    const int widest = std::max(fit.horizontalAdvance(first), fit.horizontalAdvance(second));
    if (widest <= box->width() - 6 || font.pointSizeF() <= 6.0)
      break;
    font.setPointSizeF(font.pointSizeF() * 0.92);
  }
  const QFontMetrics metrics(font);
  const int lineHeight = metrics.height();
  const int textWidth =
      std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
  const int textHeight = brk < 0 ? lineHeight : 2 * lineHeight;
  // x0 centres the wider line, and the first line always starts there; the second line is centred
  // on its own at x2. In a 100-wide box with a 60-wide first line and a 40-wide second line, x0 is
  // 20 and x2 is 30.
  const int x0 = static_cast<int>(std::lround((box->width() - textWidth) / 2.0));
  const int y0 = static_cast<int>(std::lround((box->height() - textHeight) / 2.0));
  const int x2 =
      static_cast<int>(std::lround((box->width() - metrics.horizontalAdvance(second)) / 2.0));

  QPainter painter(&box->Canvas());
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  auto drawLines = [&](int ox, int oy, const QColor &pen) {
    painter.setPen(pen);
    // drawText takes a baseline, so the ascent is added to the top of the line.
    painter.drawText(x0 + ox + dx, y0 + oy + dy + metrics.ascent(), first);
    if (brk >= 0)
      painter.drawText(x2 + ox + dx, y0 + lineHeight + oy + dy + metrics.ascent(), second);
  };
  // The grey copy, one pixel down and right, is drawn first so the main text covers it; black is
  // used when no colour is given.
  drawLines(1, 1, ColorFromRgbNumber(0xA0A0A0));
  drawLines(0, 0, colour.value_or(QColor(Qt::black)));
  painter.end();
  box->Painted();
  // When hide is set the box is hidden after drawing, and the caption is already in place when it
  // is shown later.
  box->setVisible(!hide);
}

void CenterOnMainForm(QWidget *dialog, const QWidget *mainForm) {
  if (dialog == nullptr || mainForm == nullptr)
    return;
  const QRect main = mainForm->frameGeometry();
  const QSize size = dialog->frameGeometry().size();
  int left = main.left() + (main.width() - size.width()) / 2;
  int top = main.top() + (main.height() - size.height()) / 2;
  const QScreen *screen =
      mainForm->screen() != nullptr ? mainForm->screen() : QGuiApplication::primaryScreen();
  // Only the right and bottom edges are pulled back inside the full screen geometry; QRect's right
  // and bottom are its last pixel, hence the +1.
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    if (left + size.width() > area.right() + 1)
      left = area.right() + 1 - size.width();
    if (top + size.height() > area.bottom() + 1)
      top = area.bottom() + 1 - size.height();
  }
  dialog->move(left, top);
}

void PlaceBeside(QWidget *window, const QWidget *mainForm, const QRect &keepInSight) {
  if (window == nullptr || mainForm == nullptr)
    return;
  const QRect main = mainForm->frameGeometry();
  const QSize size = window->frameGeometry().size();
  const QScreen *screen =
      mainForm->screen() != nullptr ? mainForm->screen() : QGuiApplication::primaryScreen();
  // With no screen, placement is kept within the main window's frame.
  const QRect area = screen != nullptr ? screen->availableGeometry() : main;
  // Puts the window at the given left edge, level with the main window's top, then pushes it
  // inside the area; bottom is checked before top and right before left, so a window larger than
  // the area keeps its top-left corner in sight.
  const auto onScreen = [&](int left) {
    QRect place(QPoint(left, main.top()), size);
    if (place.bottom() > area.bottom())
      place.moveBottom(area.bottom());
    if (place.top() < area.top())
      place.moveTop(area.top());
    if (place.right() > area.right())
      place.moveRight(area.right());
    if (place.left() < area.left())
      place.moveLeft(area.left());
    return place;
  };
  // The candidates in order: right of the main window, left of it, right of keepInSight and left
  // of keepInSight.
  const int lefts[] = {main.right() + 1, main.left() - size.width(), keepInSight.right() + 1,
                       keepInSight.left() - size.width()};
  const auto covered = [](const QRect &place, const QRect &area) {
    const QRect hidden = place.intersected(area);
    return hidden.isEmpty() ? 0LL : static_cast<long long>(hidden.width()) * hidden.height();
  };
  // The first place that hides least of the area and then of the main window.
  QRect best;
  // Pairs compare first by overlap with keepInSight and then, on ties, by overlap with the main
  // window; -1 means no choice yet, and the strict less-than keeps the earliest of equal
  // candidates.
  std::pair<long long, long long> bestCover{-1, -1};
  for (const int left : lefts) {
    const QRect place = onScreen(left);
    const std::pair<long long, long long> cover{covered(place, keepInSight), covered(place, main)};
    if (bestCover.first < 0 || cover < bestCover) {
      best = place;
      bestCover = cover;
    }
  }
  window->move(best.topLeft());
}
