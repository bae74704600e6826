/*
 * Builds the port-scan dialog (two lists side by side, with Stop and Cancel below) and runs the
 * scan. Scanning is the shared stop flag: Stop, Cancel, close, reject and the destructor clear it,
 * and Scan checks it before each port, because processEvents lets those handlers run in the middle
 * of the loop. When AutoScan is set, showEvent starts the scan through a zero-delay timer, so the
 * window is shown before the work begins. scanFinished follows every scan that returns while the
 * window still exists.
 */
#include "net/frmScanPorts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include "locale/TagCaptions.h"
#include "net/NetStrings.h"

namespace {

QListWidget *portList(QWidget *parent, const QString &name) {
  auto *list = new QListWidget(parent);
  list->setObjectName(name);
  // Three columns of ports, filled row by row.
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  list->setLayoutMode(QListView::Batched);
  const QFontMetrics metrics(list->font());
  // Each cell is six digits wide plus 12 pixels, so every port number of the range fits with room
  // to spare.
  const QSize cell(metrics.horizontalAdvance(QStringLiteral("000000")) + 12, metrics.height() + 2);
  list->setGridSize(cell);
  // The minimum width allows three whole cells beside the frame on both sides, so three columns
  // show.
  list->setMinimumWidth(cell.width() * 3 + list->frameWidth() * 2 + 20);
  list->setMinimumHeight(cell.height() * 12);
  return list;
}

} // namespace

frmScanPorts::frmScanPorts(QWidget *parent) : QDialog(parent) {
  setWindowTitle(NetStrings::NetText(350));
  auto *availableLabel = new QLabel(this);
  availableLabel->setProperty(LettrixLang::kTagProperty, 351);
  auto *closedLabel = new QLabel(this);
  closedLabel->setProperty(LettrixLang::kTagProperty, 352);
  lstAvailablePorts = portList(this, QStringLiteral("lstAvailablePorts"));
  lstClosedPorts = portList(this, QStringLiteral("lstClosedPorts"));
  cmdStop = new QPushButton(this);
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdStop->setProperty(LettrixLang::kTagProperty, 353);
  cmdStop->setAutoDefault(false);
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setProperty(LettrixLang::kTagProperty, 354);
  cmdCancel->setAutoDefault(false);
  WSCheck = new QTcpServer(this);
  WSCheck->setObjectName(QStringLiteral("WSCheck"));

  auto *layout = new QGridLayout(this);
  layout->addWidget(availableLabel, 0, 0);
  layout->addWidget(closedLabel, 0, 1);
  layout->addWidget(lstAvailablePorts, 1, 0);
  layout->addWidget(lstClosedPorts, 1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdStop);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons, 2, 0, 1, 2);

  // The texts of the captions' ids; English while no language is chosen.
  availableLabel->setText(NetStrings::NetText(351));
  closedLabel->setText(NetStrings::NetText(352));
  cmdStop->setText(NetStrings::NetText(353));
  cmdCancel->setText(NetStrings::NetText(354));

  connect(cmdStop, &QPushButton::clicked, this, &frmScanPorts::Stop);
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    Scanning = false;
    hide();
    // Hiding and then running events makes the window vanish at once; a scan in progress stops at
    // its next check of Scanning.
    QCoreApplication::processEvents();
  });
}

frmScanPorts::~frmScanPorts() {
  Scanning = false;
}

void frmScanPorts::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (AutoScan) {
    // AutoScan is cleared so that only the first show after the opener sets it starts a scan. The
    // scan itself runs after showEvent returns.
    AutoScan = false;
    Scanning = true;
    QTimer::singleShot(0, this, &frmScanPorts::Scan);
  }
}

void frmScanPorts::closeEvent(QCloseEvent *event) {
  Scanning = false;
  QDialog::closeEvent(event);
}

void frmScanPorts::reject() {
  Scanning = false;
  QDialog::reject();
}

void frmScanPorts::Scan() {
  // Events run inside the loop could call Scan again, which would empty the lists while the first
  // run is still filling them.
  if (m_inScan)
    return;
  m_inScan = true;
  Scanning = true;
  lstAvailablePorts->clear();
  lstClosedPorts->clear();
  // The guarded pointer turns null if the dialog is deleted while events run, and it is tested
  // before any member is touched.
  QPointer<frmScanPorts> self(this);
  for (int port = FirstPort; port <= LastPort; ++port) {
    QCoreApplication::processEvents();
    // The window may have been released while the events ran.
    if (self.isNull())
      return;
    if (!Scanning)
      break;
    const bool listening = WSCheck->listen(QHostAddress::Any, static_cast<quint16>(port));
    // Only AddressInUseError counts as closed; a listen that fails for any other reason still
    // lists the port as available.
    const bool inUse = !listening && WSCheck->serverError() == QAbstractSocket::AddressInUseError;
    (inUse ? lstClosedPorts : lstAvailablePorts)->addItem(QString::number(port));
    // The one server is reused for each port, so it must release the port before the next listen.
    WSCheck->close();
  }
  // Reached both when Scanning stops the loop and when the whole range has been scanned.
  Scanning = false;
  m_inScan = false;
  emit scanFinished();
}
