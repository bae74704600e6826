#pragma once

#include <QPixmap>
#include <QWidget>

// A window's client area: the window background stretched over it, drawn
// again only when the size changes.
class BackgroundCanvas final : public QWidget {
  Q_OBJECT

public:
  explicit BackgroundCanvas(QWidget *parent);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap m_picture;
};
