#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

#include "net/BeaconIP.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The account at the outside IP publishing service: user and password, a
// button to the service's sign-up page, and a plain warning that the service
// receives both unencrypted. The opener reads the two fields back unless
// Cancel is still set.
class frmBeaconIP final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmBeaconIP)

public:
  using UrlOpener = std::function<void(const QUrl &)>;

  explicit frmBeaconIP(QWidget *parent = nullptr);
  ~frmBeaconIP() override;

  // "New..." leads to this service's sign-up page; disabled without one.
  void SetService(const BeaconService &service);
  // The default opens the page in the desktop's browser.
  void SetUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

  QLineEdit *txtUser = nullptr;
  QLineEdit *txtPwd = nullptr;
  QPushButton *cmdOK = nullptr;
  QPushButton *cmdCancel = nullptr;
  QPushButton *cmdNew = nullptr;
  // Kept hidden; it has never had an action.
  QPushButton *cmdTest = nullptr;
  QLabel *lblUnencrypted = nullptr;

  bool Cancel = true;

protected:
  void showEvent(QShowEvent *event) override;

private:
  BeaconService m_service;
  UrlOpener m_opener;
};
