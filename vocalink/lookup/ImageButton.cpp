#include "lookup/ImageButton.h"

#include <QPainter>
#include <QSvgRenderer>

ImageButton::ImageButton(int index, QSize size, QWidget *parent)
    : QWidget(parent), m_index(index), m_size(size) {
  setFixedSize(size);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, false);
  SetLook(0);
}

ImageButton::~ImageButton() = default;

void ImageButton::SetLook(int look) {
  if (look == m_look && !m_picture.isNull())
    return;
  m_look = look;
  // Drawn when next painted: the window sets every button's look before it is first shown.
  m_picture = QPixmap();
  update();
}

void ImageButton::paintEvent(QPaintEvent *) {
  const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio) {
    // Picture i in look L, in the order normal, pressed, hover.
    const QString name =
        QStringLiteral(":/vocalink/lookup/button%1_%2.svg").arg(m_index).arg(m_look);
    QPixmap picture(m_size * ratio);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(name);
    if (renderer.isValid()) {
      QPainter painter(&picture);
      renderer.render(&painter);
    }
    picture.setDevicePixelRatio(ratio);
    m_picture = picture;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_picture);
}
