#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <memory>

#include "game/frmMain.h"
#include "options/SecretStore.h"
#include "ui/PictureBox.h"

// A main window on its own temporary settings, an in-memory keyring and a
// clock the test moves by hand.
struct GameWindowFixture {
  GameWindowFixture();
  ~GameWindowFixture();
  std::unique_ptr<frmMain> Open();
  QString SettingsPath() const;

  QTemporaryDir home;
  MemorySecretStore keyring;
  std::int64_t now = 100000;
};

// A control of the main window, found by its object name as the player's
// tools find it: the control's name, with the index appended for one of a
// row ("lvWords", 1 is player 2's word list). A missing one ends the test.
template <class T> T *MainControl(const QWidget &window, const char *name) {
  T *control = window.findChild<T *>(QLatin1String(name));
  if (control == nullptr)
    qFatal("The main window has no %s", name);
  return control;
}

// How often a tile's face and letter were painted since the counts were
// last reset (tests of DrawBoard).
inline BoardView::Paints TilePaintCount(frmMain &window, int tile) {
  return window.BoardDrawing().PaintCount(tile);
}
inline void ResetTilePaintCounts(frmMain &window) {
  window.BoardDrawing().ResetPaintCounts();
}

template <class T> T *MainControl(const QWidget &window, const char *name, int index) {
  const QByteArray indexed = QByteArray(name) + QByteArray::number(index);
  return MainControl<T>(window, indexed.constData());
}
