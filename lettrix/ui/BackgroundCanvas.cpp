/*
 * Fills a widget with the generated background, caching the pixmap and rebuilding it only when the
 * size changes.
 */
#include "ui/BackgroundCanvas.h"

#include <QPainter>

#include "ui/Pictures.h"

BackgroundCanvas::BackgroundCanvas(QWidget *parent) : QWidget(parent) {
  // Opaque painting skips Qt's erase, because the pixmap covers every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundCanvas::paintEvent(QPaintEvent *) {
  if (m_picture.size() != size())
    m_picture = Pictures::Background(size());
  QPainter(this).drawPixmap(0, 0, m_picture);
}
