#pragma once

#include <QPixmap>
#include <QWidget>

class PictureBox;

// The window shown while the main window loads: the product's tiles and
// "Loading Lettrix..." in the interface language, centred on the screen,
// with the busy pointer.
class frmSplash final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmSplash)

public:
  explicit frmSplash(QWidget *parent = nullptr);
  ~frmSplash() override;

  PictureBox *picCaption = nullptr;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // Drawn on the first paint, once the window is on screen.
  QPixmap m_picture;
  bool m_cursorSet = false;
};
