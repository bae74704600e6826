#pragma once

#include <QMainWindow>

// The game's main window: it owns every game object for the whole run and
// draws the board, the clock, the score and the players' word lists.
class frmMain final : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmMain)

public:
  explicit frmMain(QWidget *parent = nullptr);
  ~frmMain() override;
};
