/*
 * Keeps a backing pixmap the size of the widget, filled by the picture generator or left
 * transparent, and paints it on demand; callers draw into Canvas and then call Painted.
 */
#include "ui/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

void PictureBox::setPicture(Picture picture) {
  m_picture = std::move(picture);
  RepaintPicture();
}

void PictureBox::RepaintPicture() {
  // At least 1x1, so a box that has no size yet still gets a usable pixmap.
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (m_picture) {
    m_canvas = m_picture(size);
    // A generator that returns another size is stretched to fit, ignoring the aspect ratio.
    if (m_canvas.size() != size)
      m_canvas = m_canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    m_canvas = QPixmap(size);
    m_canvas.fill(Qt::transparent);
  }
  update();
}

void PictureBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_canvas);
}

void PictureBox::resizeEvent(QResizeEvent *) {
  // A new size loses what was drawn, as a resized picture box would.
  if (m_canvas.size() != size())
    RepaintPicture();
}

void PictureBox::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    emit mouseDown();
  QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    emit mouseUp();
  QWidget::mouseReleaseEvent(event);
}
