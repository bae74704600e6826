#pragma once

#include <QMainWindow>

// The lookup tool's main window: language and dictionary boxes, the word box,
// the definition and alternatives panes.
class frmMain final : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmMain)

public:
  explicit frmMain(QWidget *parent = nullptr);
  ~frmMain() override;
};
