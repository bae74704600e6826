#pragma once

#include <QObject>

#include <string>

class frmMain;

// Feeds the main window's word entry. It sees every key typed into the main
// window before its controls do (the window previews keys), and the mouse
// over the board's area, where the letter tiles let the pointer through so
// that a drag keeps going whichever tile it crosses or leaves behind.
class WordEntryFilter final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WordEntryFilter)

public:
  WordEntryFilter(frmMain &window, QWidget &board);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  frmMain &m_window;
  QWidget &m_board;
};

namespace WordEntry {

// The letter a typed character stands for, upper case in the code page; "QU"
// for Q, since the Q face carries the U with it.
std::string TypedLetter(const QString &text);

} // namespace WordEntry
