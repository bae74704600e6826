/*
 * Turns the main window's key presses, and mouse events over the board area, into calls on the
 * Entry callbacks. It also maps a typed character to the letter shown on a board tile. The filter
 * never eats mouse events, and it eats a key only when the key callback claims it.
 */
#include "game/WordEntry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"

namespace WordEntry {

std::string TypedLetter(const QString &text) {
  // Only the first character counts. It is converted to the code page and upper-cased, so "q"
  // becomes "Q" and then "QU".
  std::string letter = cp1252::toUpper(cp1252::fromQString(text.left(1)));
  if (letter == "Q")
    letter = "QU";
  return letter;
}

} // namespace WordEntry

WordEntryFilter::WordEntryFilter(QWidget &window, QWidget &board, Entry entry)
    : QObject(&window), m_window(window), m_board(board), m_entry(std::move(entry)) {}

bool WordEntryFilter::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter is installed on the whole application, so keys aimed at other top-level windows,
    // such as dialogs, are left to them.
    if (widget == nullptr || widget->window() != &m_window)
      return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts and menu keys stay the window's; only characters are letters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      return false;
    // The key is consumed only when the game took it; otherwise it goes on to the focused control.
    return m_entry.key(key->text());
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    if (watched == &m_board) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton)
        m_entry.press(mouse->position().toPoint());
    }
    // Presses are only observed and always passed on.
    return false;
  case QEvent::MouseMove:
    if (watched == &m_board) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // buttons() rather than button(), because a move event has no triggering button; a move with
      // nothing held is reported as well.
      m_entry.move(mouse->position().toPoint(), mouse->buttons() != Qt::NoButton);
    }
    return false;
  case QEvent::MouseButtonRelease:
    // Only a left release ends a drag, matching the left-only press.
    if (watched == &m_board && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
      m_entry.release();
    return false;
  default: return false;
  }
}
