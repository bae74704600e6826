#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>

class QWidget;

// Feeds the main window's word entry. It sees every key typed into the main
// window before its controls do (the window previews keys), and the mouse
// over the board's area, where the letter tiles let the pointer through so
// that a drag keeps going whichever tile it crosses or leaves behind.
class WordEntryFilter final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WordEntryFilter)

public:
  // Where the keys and the mouse go; points are in the board's area.
  struct Entry {
    // A typed character; answers whether it was the game's.
    std::function<bool(const QString &text)> key;
    std::function<void(QPoint point)> press;
    std::function<void(QPoint point, bool buttonHeld)> move;
    std::function<void()> release;
  };

  // Filters the keys of window (and its children) and the mouse over board;
  // the filter is a child of window.
  WordEntryFilter(QWidget &window, QWidget &board, Entry entry);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget &m_window;
  QWidget &m_board;
  Entry m_entry;
};

namespace WordEntry {

// The letter a typed character stands for, upper case in the code page; "QU"
// for Q, since the Q face carries the U with it.
std::string TypedLetter(const QString &text);

} // namespace WordEntry
