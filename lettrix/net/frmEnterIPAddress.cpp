/*
 * Builds the host-address dialog (a label, an editable combo box, Paste, OK and Cancel in a grid)
 * and records in mCancel how it ended. AskHostAddress is the usual way in: it fills the combo box
 * with the recent addresses, runs the dialog modally, and then reads mCancel to return either the
 * trimmed text or nothing. showEvent moves the window over its owner each time it is shown.
 */
#include "net/frmEnterIPAddress.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "net/NetStrings.h"

frmEnterIPAddress::frmEnterIPAddress(QWidget *parent) : QDialog(parent) {
  setWindowTitle(NetStrings::NetText(300));
  m_label = new QLabel(NetStrings::NetText(302), this);
  m_label->setObjectName(QStringLiteral("Label1"));
  m_label->setTextFormat(Qt::PlainText);
  m_address = new QComboBox(this);
  m_address->setObjectName(QStringLiteral("cboHostAddress"));
  m_address->setEditable(true);
  // Pressing Enter in the edit field does not add the typed text to the list, so the list holds
  // only what SetRecentAddresses put there.
  m_address->setInsertPolicy(QComboBox::NoInsert);
  m_address->setMinimumContentsLength(24);
  m_paste = new QPushButton(NetStrings::NetText(301), this);
  m_paste->setObjectName(QStringLiteral("cmdPaste"));
  // Paste and Cancel are not auto-default, so Enter triggers OK (the default) even while one of
  // them has focus.
  m_paste->setAutoDefault(false);
  m_ok = new QPushButton(NetStrings::NetText(79), this);
  m_ok->setObjectName(QStringLiteral("cmdOK"));
  m_ok->setDefault(true);
  m_cancel = new QPushButton(NetStrings::NetText(80), this);
  m_cancel->setObjectName(QStringLiteral("cmdCancel"));
  m_cancel->setAutoDefault(false);

  auto *layout = new QGridLayout(this);
  layout->addWidget(m_label, 0, 0, 1, 3);
  layout->addWidget(m_address, 1, 0, 1, 2);
  layout->addWidget(m_paste, 1, 2);
  layout->addWidget(m_ok, 2, 1);
  layout->addWidget(m_cancel, 2, 2);

  // The clipboard text replaces the edit text whole, blanks included; AskHostAddress trims it
  // later.
  connect(m_paste, &QPushButton::clicked, this,
          [this] { m_address->setEditText(QApplication::clipboard()->text()); });
  // mCancel is cleared before accept() because an accepted dialog never emits rejected, so false
  // survives only this path.
  connect(m_ok, &QPushButton::clicked, this, [this] {
    mCancel = false;
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and the close box all end here.
  connect(this, &QDialog::rejected, this, [this] { mCancel = true; });
}

frmEnterIPAddress::~frmEnterIPAddress() = default;

void frmEnterIPAddress::SetRecentAddresses(const QStringList &latest) {
  m_address->clear();
  for (const QString &address : latest) {
    if (!address.isEmpty())
      m_address->addItem(address);
  }
  m_address->setEditText(latest.isEmpty() ? QString() : latest.front());
}

std::optional<QString> frmEnterIPAddress::AskHostAddress(QWidget *parent,
                                                         const QStringList &latest) {
  frmEnterIPAddress dialog(parent);
  dialog.SetRecentAddresses(latest);
  // The result code of exec() is not used. mCancel starts true, so any ending other than OK yields
  // nothing.
  dialog.exec();
  if (dialog.mCancel)
    return std::nullopt;
  // OK on a blank field gives an empty string, not nothing.
  return dialog.cboHostAddress()->currentText().trimmed();
}

void frmEnterIPAddress::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Centred on the main window and kept on its screen.
  QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner)
    return;
  QRect frame = frameGeometry();
  frame.moveCenter(owner->frameGeometry().center());
  if (const QScreen *screen = owner->screen()) {
    const QRect area = screen->availableGeometry();
    // The upper bound keeps the frame inside the area: with an area 0 to 1919 wide and a frame 400
    // wide, a left of 1700 becomes 1519 and a left of -50 becomes 0. std::max keeps that bound
    // from falling below area.left() when the frame is wider than the screen, as std::clamp
    // requires.
    frame.moveLeft(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
    frame.moveTop(
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
  }
  move(frame.topLeft());
}
