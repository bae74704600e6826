#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include "locale/LangStrings.h"
#include "net/frmScanPorts.h"
#include "tstsupport_NetPeers.h"

namespace {

QStringList texts(const QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text();
  return out;
}

} // namespace

// The port scan against the game's own hosting socket.
class tst_ScanPorts final : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }

  void hostingPortIsClosed() {
    TestProgram host("host");
    // A port of the hosting range the game can listen on right now.
    quint16 port = 0;
    for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
      const auto candidate =
          static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 30000));
      if (host.Processor.InitListen(candidate, "host"))
        port = candidate;
    }
    QVERIFY(port != 0);

    frmScanPorts scan;
    QCOMPARE(scan.FirstPort, 1024);
    QCOMPARE(scan.LastPort, 49151);
    scan.FirstPort = port - 2;
    scan.LastPort = port + 2;
    scan.AutoScan = true;
    scan.show();
    QTRY_VERIFY(!scan.AutoScan && !scan.Scanning);
    QVERIFY(texts(scan.lstClosedPorts).contains(QString::number(port)));
    QVERIFY(!texts(scan.lstAvailablePorts).contains(QString::number(port)));
    QCOMPARE(scan.lstClosedPorts->count() + scan.lstAvailablePorts->count(), 5);
    // The scan itself leaves the game's socket listening.
    QVERIFY(host.Processor.IsListening());
  }

  void stopKeepsWhatWasScanned() {
    frmScanPorts scan;
    // The scan runs with the events turning, so the user's click arrives
    // in the middle of it.
    QTimer user;
    user.setInterval(5);
    connect(&user, &QTimer::timeout, &scan, [&] {
      if (scan.lstAvailablePorts->count() + scan.lstClosedPorts->count() >= 50) {
        user.stop();
        QTest::mouseClick(scan.cmdStop, Qt::LeftButton);
      }
    });
    user.start();
    scan.AutoScan = true;
    scan.show();
    QTRY_VERIFY(!scan.AutoScan && !scan.Scanning);
    const QStringList available = texts(scan.lstAvailablePorts);
    const QStringList closed = texts(scan.lstClosedPorts);
    QVERIFY(available.size() + closed.size() >= 50);
    QVERIFY(available.size() + closed.size() < 49151 - 1024 + 1);
    QTest::qWait(100);
    QCOMPARE(texts(scan.lstAvailablePorts), available);
    QCOMPARE(texts(scan.lstClosedPorts), closed);
    // Ports are scanned upwards from the first of the range.
    const QString first = QStringLiteral("1024");
    QVERIFY(available.contains(first) || closed.contains(first));
  }
};

QTEST_MAIN(tst_ScanPorts)
#include "tst_ScanPorts.moc"
