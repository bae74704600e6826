#include "lookup/frmMain.h"

frmMain::frmMain(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Vocalink"));
}

frmMain::~frmMain() = default;
