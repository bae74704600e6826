#include "game/frmMain.h"

frmMain::frmMain(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Lettrix"));
  setMinimumSize(640, 440);
}

frmMain::~frmMain() = default;
