#pragma once

#include <QPixmap>
#include <QWidget>

// One of the main window's five picture buttons. It only draws the picture of its current
// look (0 normal, 1 pressed, 2 hover) at its fixed size, when it is painted; the window
// decides the look and handles the mouse, which is how the buttons change looks in step with
// each other.
class ImageButton final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ImageButton)

public:
  ImageButton(int index, QSize size, QWidget *parent = nullptr);
  ~ImageButton() override;

  void SetLook(int look);
  int Look() const { return m_look; }
  QSize sizeHint() const override { return m_size; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  int m_index;
  QSize m_size;
  int m_look = 0;
  QPixmap m_picture;
};
