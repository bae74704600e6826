/*
 * Builds the account dialog for the IP publishing service: a user field, a masked password field,
 * a plain-text warning and the New, OK and Cancel buttons in a grid. Cancel is set back to true on
 * every showing and cleared only by OK, so Cancel, Escape or the close box all leave it set.
 * SetService enables New only when the service has a valid sign-up address, and a click hands that
 * address to the replaceable opener.
 */
#include "net/frmBeaconIP.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "net/NetStrings.h"
#include "ui/ScreenLayout.h"

frmBeaconIP::frmBeaconIP(QWidget *parent) : QDialog(parent) {
  setWindowTitle(NetStrings::NetText(360));
  auto *userLabel = new QLabel(NetStrings::NetText(361), this);
  auto *pwdLabel = new QLabel(NetStrings::NetText(362), this);
  txtUser = new QLineEdit(this);
  txtUser->setObjectName(QStringLiteral("txtUser"));
  txtPwd = new QLineEdit(this);
  txtPwd->setObjectName(QStringLiteral("txtPwd"));
  txtPwd->setEchoMode(QLineEdit::Password);
  userLabel->setBuddy(txtUser);
  pwdLabel->setBuddy(txtPwd);
  lblUnencrypted = new QLabel(NetStrings::NetText(364), this);
  lblUnencrypted->setObjectName(QStringLiteral("lblUnencrypted"));
  // Plain text, so markup-like characters in the warning are shown literally.
  lblUnencrypted->setTextFormat(Qt::PlainText);
  lblUnencrypted->setWordWrap(true);

  cmdOK = new QPushButton(NetStrings::NetText(79), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(NetStrings::NetText(80), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  cmdNew = new QPushButton(NetStrings::NetText(363), this);
  cmdNew->setObjectName(QStringLiteral("cmdNew"));
  cmdNew->setAutoDefault(false);
  // Stays off until SetService supplies a valid sign-up URL.
  cmdNew->setEnabled(false);
  cmdTest = new QPushButton(QStringLiteral("Test"), this);
  cmdTest->setObjectName(QStringLiteral("cmdTest"));
  // Hidden and never added to the layout.
  cmdTest->hide();

  auto *layout = new QGridLayout(this);
  layout->addWidget(userLabel, 0, 0);
  layout->addWidget(txtUser, 0, 1, 1, 2);
  layout->addWidget(pwdLabel, 1, 0);
  layout->addWidget(txtPwd, 1, 1, 1, 2);
  layout->addWidget(lblUnencrypted, 2, 0, 1, 3);
  layout->addWidget(cmdNew, 3, 0);
  layout->addWidget(cmdOK, 3, 1);
  layout->addWidget(cmdCancel, 3, 2);

  m_opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Cleared just before accept, so a caller sees Cancel false only after an OK click.
    Cancel = false;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdNew, &QPushButton::clicked, this, [this] {
    const QUrl page = m_service.SignUpUrl();
    // The opener is checked again here because SetUrlOpener may have been given an empty function.
    if (page.isValid() && m_opener)
      m_opener(page);
  });
}

frmBeaconIP::~frmBeaconIP() = default;

void frmBeaconIP::SetService(const BeaconService &service) {
  m_service = service;
  cmdNew->setEnabled(m_service.SignUpUrl().isValid());
}

void frmBeaconIP::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Reset on each showing, so a dialog reused after an earlier OK starts out cancelled again.
  Cancel = true;
  // Centres on the main window only when the dialog has a parent.
  if (QWidget *owner = parentWidget())
    CenterOnMainForm(this, owner->window());
}
