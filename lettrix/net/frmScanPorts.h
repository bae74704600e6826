#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QTcpServer;

// Lists the local ports the game could host on: for each port of the hosting
// range it tries to listen, and sorts the port into "Available Ports" or,
// when the address is in use, "Closed Ports". It says nothing about whether
// other computers can reach the port. Stop keeps what was scanned so far.
class frmScanPorts final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmScanPorts)

public:
  explicit frmScanPorts(QWidget *parent = nullptr);
  ~frmScanPorts() override;

  // Empties both lists and scans FirstPort to LastPort, letting events run
  // between ports; ends early when Scanning is cleared.
  void Scan();
  void Stop() { Scanning = false; }

  QListWidget *lstAvailablePorts = nullptr;
  QListWidget *lstClosedPorts = nullptr;
  QPushButton *cmdStop = nullptr;
  QPushButton *cmdCancel = nullptr;
  QTcpServer *WSCheck = nullptr;

  // Set by the opener: scan as soon as the window is shown.
  bool AutoScan = false;
  bool Scanning = false;
  // The hosting range the game accepts.
  int FirstPort = 1024;
  int LastPort = 49151;

signals:
  void scanFinished();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  bool m_inScan = false;
};
