#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// A picture box with persistent drawing: it keeps a backing pixmap that
// drawing routines paint into, and shows it. Its own picture (a generator
// called with the box's size, so it is always drawn sharp at that size)
// is what "repainting the picture" restores, wiping earlier text.
class PictureBox final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PictureBox)

public:
  using Picture = std::function<QPixmap(QSize)>;

  explicit PictureBox(QWidget *parent = nullptr);

  void setPicture(Picture picture);
  // Paints the box's own picture over the whole backing pixmap.
  void RepaintPicture();
  // The backing pixmap to paint into; call update() (or Painted()) after.
  QPixmap &Canvas() { return m_canvas; }
  void Painted() { update(); }

signals:
  void mouseDown();
  void mouseUp();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  Picture m_picture;
  QPixmap m_canvas;
};
