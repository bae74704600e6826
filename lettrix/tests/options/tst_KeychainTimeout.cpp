#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "options/SecretStore.h"

// A session bus that takes the connection and then never says a word: the
// keyring must be given up after its timeout, not wait for it.
class tst_KeychainTimeout final : public QObject {
  Q_OBJECT

private slots:
  void silentSessionBusCountsAsUnavailable() {
    QTemporaryDir dir;
    QLocalServer bus;
    QList<QLocalSocket *> held;
    QVERIFY(bus.listen(dir.path() + QStringLiteral("/bus")));
    connect(&bus, &QLocalServer::newConnection, this, [&] {
      while (QLocalSocket *socket = bus.nextPendingConnection())
        held << socket;
    });
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.fullServerName()).toUtf8());

    KeychainSecretStore keyring(QStringLiteral("LettrixTest"), std::chrono::milliseconds(1000));
    QElapsedTimer clock;
    clock.start();
    const auto result = keyring.readSecret(QStringLiteral("BeaconIPPwd"));
    const qint64 firstAnswer = clock.elapsed();
    QCOMPARE(result.status, ISecretStore::ReadStatus::Unavailable);
    QVERIFY2(firstAnswer < 3000, qPrintable(QString::number(firstAnswer)));
    // Once silent, never asked again during the run.
    clock.restart();
    QVERIFY(!keyring.writeSecret(QStringLiteral("BeaconIPPwd"), QStringLiteral("x")));
    QVERIFY(clock.elapsed() < 100);
  }
};

QTEST_MAIN(tst_KeychainTimeout)
#include "tst_KeychainTimeout.moc"
