/*
 * Shows the loading window, a fixed 420 by 220 frameless splash window. It is centred on the
 * primary screen's free area and holds the wait pointer from construction until destruction. The
 * caption is drawn once when the window is built. The background picture is made at paint time and
 * rebuilt only when the window's size changes.
 */
#include "game/frmSplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "locale/LangStrings.h"
#include "ui/PictureBox.h"
#include "ui/Pictures.h"
#include "ui/ScreenLayout.h"

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setFixedSize(420, 220);
  picCaption = new PictureBox(this);
  picCaption->setGeometry(60, 140, 300, 48);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(15);
  font.setBold(true);
  picCaption->setFont(font);
  picCaption->setPicture(&Pictures::CaptionBox);
  PrintShadowed(LettrixLang::LoadLangString(1), picCaption);

  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The flag ensures the destructor restores only an override pointer that this window itself set.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_cursorSet = true;
}

frmSplash::~frmSplash() {
  if (m_cursorSet)
    QGuiApplication::restoreOverrideCursor();
}

void frmSplash::paintEvent(QPaintEvent *) {
  // A null pixmap never matches the widget's size, so the first paint always builds the picture.
  if (m_picture.size() != size())
    m_picture = Pictures::Splash(size());
  QPainter(this).drawPixmap(0, 0, m_picture);
}
