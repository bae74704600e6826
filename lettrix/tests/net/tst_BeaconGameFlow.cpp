#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "net/clsMsgProcessor.h"
#include "options/SecretStore.h"
#include "options/clsGameOptions.h"
#include "tstsupport_NetPeers.h"

namespace {

// A stand-in for the publishing service on 127.0.0.1: it counts connections,
// records what arrives and, once a whole request is in, answers with the
// scripted reply and then closes (or keeps the line open).
class ScriptedService final : public QObject {
public:
  ScriptedService() {
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++Connections;
        const QPointer<QTcpSocket> guarded(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, guarded] {
          Received += guarded->readAll();
          if (m_answered || !(Received.endsWith("\n\r") || Received.endsWith("\r\n\r\n")))
            return;
          m_answered = true;
          guarded->write(Reply);
          guarded->flush();
          if (CloseAfterwards)
            guarded->disconnectFromHost();
        });
      }
    });
  }

  quint16 Port() const { return m_server.serverPort(); }

  QByteArray Reply;
  bool CloseAfterwards = true;
  QByteArray Received;
  int Connections = 0;

private:
  QTcpServer m_server;
  bool m_answered = false;
};

quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

QByteArray chunk(const QByteArray &data) {
  return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

QByteArray lookupPage(const QByteArray &html) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
         "Connection: close\r\n\r\n" +
         chunk(html) + "0\r\n\r\n";
}

} // namespace

// Start as host and Join of the main window with the IP publishing service
// switched on, against a scripted service and real game sockets on the
// loopback.
class tst_BeaconGameFlow final : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_home;
  MemorySecretStore m_keyring;
  // Texts of the modal windows that came up (and were closed) meanwhile.
  QStringList m_modals;
  QTimer m_modalWatch;

  // A main window whose service account and service addresses are set.
  std::unique_ptr<frmMain> OpenWindow(quint16 publishPort, quint16 webPort) {
    frmMain::Setup setup;
    setup.settingsPath = m_home.filePath(QStringLiteral("config/Lettrix/Lettrix.conf"));
    setup.secrets = &m_keyring;
    setup.clock = [] { return std::int64_t{100000}; };
    setup.programFolder = m_home.filePath(QStringLiteral("bin"));
    auto window = std::make_unique<frmMain>(setup);
    clsGameOptions &options = window->Options();
    SettingsStore &store = options.Store();
    const QString section = QStringLiteral("Options");
    store.setValue(section, QStringLiteral("BeaconIPServer"), QStringLiteral("127.0.0.1"));
    store.setValue(section, QStringLiteral("BeaconIPWebServer"), QStringLiteral("127.0.0.1"));
    store.setValue(section, QStringLiteral("BeaconIPPublishPort"), QString::number(publishPort));
    store.setValue(section, QStringLiteral("BeaconIPWebPort"), QString::number(webPort));
    options.UseBeaconIP = true;
    options.BeaconIPUser = QStringLiteral("alice");
    options.BeaconIPPwd = QStringLiteral("s3cret");
    options.NickName = QStringLiteral("Guest");
    options.ServerPort = 0;
    return window;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
    // Nothing here may wait on a dialog: every modal window is noted and
    // closed, so a test that should not have asked fails instead of hanging.
    m_modalWatch.setInterval(20);
    connect(&m_modalWatch, &QTimer::timeout, this, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (modal == nullptr)
        return;
      if (auto *box = qobject_cast<QMessageBox *>(modal))
        m_modals << box->text();
      else
        m_modals << modal->objectName() + QLatin1Char('|') + modal->metaObject()->className();
      modal->close();
    });
    m_modalWatch.start();
  }

  // Closing a window marks the program as exiting; each test starts anew.
  void init() {
    frmMain::Exiting = false;
    m_modals.clear();
  }

  void hostPublishesBeforeListening() {
    ScriptedService service;
    service.Reply = "100 Welcome\r\n";
    service.CloseAfterwards = false;
    auto window = OpenWindow(service.Port(), closedPort());
    window->StartAsHost();
    QCOMPARE(service.Connections, 1);
    QTRY_COMPARE(service.Received, QByteArray("Login alice Password s3cret\n\r"));
    QVERIFY(window->Session().Status().IsServer);
    QVERIFY(window->Session().Status().InternetGame);
    QVERIFY(window->Connection().Processor() != nullptr);
    QVERIFY(window->Connection().Processor()->ListeningPort() != 0);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Waiting for players..."));
    QVERIFY(m_modals.isEmpty());
  }

  void hostStopsWhenServiceIsDown() {
    auto window = OpenWindow(closedPort(), closedPort());
    window->StartAsHost();
    QCOMPARE(m_modals, QStringList{QStringLiteral("Beacon IP server seems to be down. You will "
                                                  "have to communicate the IP address manually.")});
    QVERIFY(!window->Session().Status().IsServer);
    QVERIFY(!window->Session().Status().InternetGame);
    QVERIFY(window->Connection().Processor() == nullptr);
    QVERIFY(window->findChild<QAction *>(QStringLiteral("mnuNew"))->isEnabled());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("mnuStartAsHost"))->isEnabled());
  }

  void serviceUnusedWhenSwitchedOff() {
    ScriptedService service;
    auto window = OpenWindow(service.Port(), service.Port());
    window->Options().UseBeaconIP = false;
    window->StartAsHost();
    QVERIFY(window->Session().Status().IsServer);
    QTest::qWait(100);
    QCOMPARE(service.Connections, 0);
  }

  // The options dialog cannot switch the service off while it names no
  // service; an option left on then must not keep the player from hosting.
  void unnamedServiceDoesNotBlockHosting() {
    auto window = OpenWindow(closedPort(), closedPort());
    window->Options().Store().setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPServer"),
                                       QString());
    window->StartAsHost();
    QVERIFY(m_modals.isEmpty());
    QVERIFY(window->Session().Status().IsServer);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Waiting for players..."));
  }

  void joinConnectsToLookedUpAddress() {
    TestProgram host("Hosty");
    QVERIFY(host.Host());
    ScriptedService service;
    service.Reply = lookupPage("<html><body>Your host IP:<b>127.0.0.1</b></body></html>");
    auto window = OpenWindow(closedPort(), service.Port());
    window->Options().ServerPort = host.Port();
    window->Join();
    QVERIFY2(m_modals.isEmpty(), qPrintable(m_modals.join(QLatin1Char('\n'))));
    QVERIFY(service.Received.startsWith(
        "GET /checkip2.php?login=alice&pass=s3cret&Submit=Login HTTP/1.1\r\n"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Connection Established"));
    QVERIFY(window->Session().Status().InternetGame);
    QCOMPARE(window->Options().LatestHostAddresses(0), QStringLiteral("127.0.0.1"));
    // The handshake runs: the host learns the joining player's name.
    QTRY_VERIFY(!host.Form.Joins.empty());
    QCOMPARE(host.Form.Joins.front().Text, std::string("Guest"));
  }

  void pageWithoutMarkerFailsTheJoin() {
    ScriptedService service;
    service.Reply = lookupPage("<html><body>Login failed</body></html>");
    auto window = OpenWindow(closedPort(), service.Port());
    window->Join();
    // A single space is an answer: nobody is asked, and nothing is reached.
    QVERIFY2(m_modals.isEmpty(), qPrintable(m_modals.join(QLatin1Char('\n'))));
    QCOMPARE(service.Connections, 1);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Connection Failed"));
    QVERIFY(!window->Session().Status().InternetGame);
    QVERIFY(window->Connection().Processor() == nullptr);
    QVERIFY(window->findChild<QAction *>(QStringLiteral("mnuNew"))->isEnabled());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("mnuJoin"))->isEnabled());
  }
};

QTEST_MAIN(tst_BeaconGameFlow)
#include "tst_BeaconGameFlow.moc"
