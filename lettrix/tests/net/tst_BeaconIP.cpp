/*
 * Tests the client that publishes and looks up a player's address through an outside service,
 * driving it against a scripted TCP server on the loopback. ScriptedService accepts connections
 * and collects every byte the client sends into Received. Once a request looks complete, it plays
 * back its Pieces with short pauses, so the client sees them in separate reads. Each test builds a
 * client through client(), which points both the publish and the web host at the loopback and
 * routes user-facing messages into m_messages, cleared before every test. Ports from closedPort()
 * have no listener, so connecting there fails. The account dialog is checked last with an injected
 * URL opener.
 */
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "common/SettingsStore.h"
#include "locale/LangStrings.h"
#include "net/BeaconIP.h"
#include "net/frmBeaconIP.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A stand-in for the publishing service on 127.0.0.1: it records what the
// client sends and, once a whole request is in, answers with the scripted
// pieces one at a time and then closes (or stays silent).
class ScriptedService final : public QObject {
public:
  // Listens on an ephemeral loopback port. For each accepted socket, incoming bytes are appended
  // to Received, and the scripted answer starts once, the first time the buffer ends in the login
  // line's terminator or an HTTP header terminator. A request split over several reads is
  // therefore answered only when whole.
  ScriptedService() {
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // Loops because several pending connections may be queued behind one newConnection signal.
      while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
          Received += socket->readAll();
          if (!m_answered && (Received.endsWith("\n\r") || Received.endsWith("\r\n\r\n"))) {
            m_answered = true;
            sendPiece(socket, 0);
          }
        });
      }
    });
  }

  quint16 Port() const { return m_server.serverPort(); }

  QList<QByteArray> Pieces;
  // When false, the connection stays open after the last piece, so the client has to end the
  // exchange on its own.
  bool CloseAfterwards = true;
  // Every byte read from the client, accumulated across reads.
  QByteArray Received;

private:
  // Takes a QPointer so that a socket deleted between timer ticks is detected and the script
  // simply stops. After the last piece the socket is closed unless CloseAfterwards is false.
  void sendPiece(QPointer<QTcpSocket> socket, int index) {
    if (socket.isNull())
      return;
    if (index >= Pieces.size()) {
      if (CloseAfterwards)
        socket->disconnectFromHost();
      return;
    }
    socket->write(Pieces[index]);
    // Flushing pushes the piece out now, before the 40 ms timer schedules the next one.
    socket->flush();
    // Separate pieces arrive in separate reads.
    QTimer::singleShot(40, this, [this, socket, index] { sendPiece(socket, index + 1); });
  }

  QTcpServer m_server;
  QPointer<QTcpSocket> m_socket;
  bool m_answered = false;
};

// Binds an ephemeral loopback port and releases it at once, giving a port with no listener, so
// connecting there is expected to be refused.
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

} // namespace

// The publishing-service client against a scripted service on the loopback.
class tst_BeaconIP final : public QObject {
  Q_OBJECT

private:
  QStringList m_messages;

  // Builds a client aimed at the two given loopback ports. User messages go into m_messages, so
  // tests compare the exact texts shown.
  std::unique_ptr<clsBeaconIP> client(quint16 publishPort, quint16 webPort) {
    auto beacon = std::make_unique<clsBeaconIP>();
    BeaconService service;
    service.PublishHost = QStringLiteral("127.0.0.1");
    service.WebHost = QStringLiteral("127.0.0.1");
    service.PublishPort = publishPort;
    service.WebPort = webPort;
    beacon->SetService(service);
    beacon->SetMessageSink([this](const QString &text) { m_messages << text; });
    beacon->SetConnectTimeout(5000);
    beacon->SetReplyTimeout(10000);
    return beacon;
  }

private slots:
  // English strings are selected once so the message texts compared below match.
  void initTestCase() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }
  void init() { m_messages.clear(); }

  // An empty settings file yields an unconfigured service with default ports. A publish port that
  // is not a number falls back to that default, while the web host and port given feed the sign-up
  // URL.
  void settingsNameTheService() {
    QTemporaryDir dir;
    SettingsStore store = SettingsStore::atPath(dir.filePath(QStringLiteral("Lettrix.conf")));
    QVERIFY(!BeaconService::FromSettings(store).Configured());
    QCOMPARE(BeaconService::FromSettings(store).PublishPort, std::uint16_t(42500));
    QCOMPARE(BeaconService::FromSettings(store).WebPort, std::uint16_t(80));
    store.setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPServer"),
                   QStringLiteral("pub.example.org"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPWebServer"),
                   QStringLiteral("www.example.org"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPWebPort"),
                   QStringLiteral("8080"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPPublishPort"),
                   QStringLiteral("not a port"));
    const BeaconService service = BeaconService::FromSettings(store);
    QVERIFY(service.Configured());
    QCOMPARE(service.PublishPort, std::uint16_t(42500));
    QCOMPARE(service.SignUpUrl().toString(),
             QStringLiteral("http://www.example.org:8080/board/member.php"));
  }

  // CloseAfterwards is false, so the reply must be taken as soon as its line arrives, not at the
  // end of the connection. The sent bytes and the stored reply are polled with QTRY_COMPARE, as
  // they may arrive after the call returns.
  void publishSendsTheLoginLine() {
    ScriptedService service;
    service.Pieces = {"100 Welcome\r\n"};
    service.CloseAfterwards = false;
    auto beacon = client(service.Port(), closedPort());
    QVERIFY(beacon->PublishBeaconIP(QStringLiteral("alice"), QStringLiteral("s3cret")));
    QTRY_COMPARE(service.Received, QByteArray("Login alice Password s3cret\n\r"));
    QTRY_COMPARE(QByteArray::fromStdString(beacon->BeaconReply()), QByteArray("100 Welcome\r\n"));
    QVERIFY(m_messages.isEmpty());
  }

  // A reply carrying the refusal code turns into one user message. The call itself still returns
  // true, so the refusal shows only through the sink.
  void refusedAccountIsReported() {
    ScriptedService service;
    service.Pieces = {"102 Access denied\r\n"};
    auto beacon = client(service.Port(), closedPort());
    QVERIFY(beacon->PublishBeaconIP(QStringLiteral("alice"), QStringLiteral("wrong")));
    QTRY_COMPARE(m_messages, QStringList{QStringLiteral("Invalid Beacon IP User or Password")});
  }

  // The publish port is closed, so only the web lookup can succeed. The page is split at byte 27,
  // inside the address markup, across two chunks, and the reply is fed in four pieces. The address
  // must still come out of the reassembled body, with one status message. The request must carry
  // the account in its query and the service's host and port in the Host header.
  void chunkedLookupInPieces() {
    ScriptedService service;
    const QByteArray page = "<html><body>Your host IP:<b>203.0.113.7</b></body></html>";
    const QByteArray body = chunk(page.left(27)) + chunk(page.mid(27)) + "0\r\n\r\n";
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n" +
                             body;
    // Cut inside the headers, inside the blank line and inside a chunk.
    service.Pieces = {reply.left(20), reply.mid(20, 60), reply.mid(80, 30), reply.mid(110)};
    auto beacon = client(closedPort(), service.Port());
    QStringList status;
    beacon->SetStatusSink([&status](const QString &text) { status << text; });
    const QString address =
        beacon->FetchBeaconIP(QStringLiteral("alice"), QStringLiteral("s3cret"));
    QCOMPARE(address, QStringLiteral("203.0.113.7"));
    QCOMPARE(status, QStringList{QStringLiteral("Resolving IP...")});
    QVERIFY(service.Received.startsWith(
        "GET /checkip2.php?login=alice&pass=s3cret&Submit=Login HTTP/1.1\r\n"));
    QVERIFY(service.Received.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(service.Port()) +
                                      "\r\n"));
    QVERIFY(m_messages.isEmpty());
  }

  // A page without the address marker yields a single space rather than an empty string.
  void pageWithoutMarkerGivesSingleSpace() {
    ScriptedService service;
    service.Pieces = {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                      chunk("<html>Login failed</html>") + "0\r\n\r\n"};
    auto beacon = client(closedPort(), service.Port());
    const QString address = beacon->FetchBeaconIP(QStringLiteral("alice"), QStringLiteral("x"));
    QCOMPARE(address, QStringLiteral(" "));
    // What the join then tries to reach: nothing at all.
    QVERIFY(address.trimmed().isEmpty());
  }

  // With both ports closed, publishing fails with false and the lookup with an empty string, and
  // each reports the same single message.
  void unreachableServiceIsReported() {
    const QString down = QStringLiteral("Beacon IP server seems to be down. You will have to "
                                        "communicate the IP address manually.");
    auto beacon = client(closedPort(), closedPort());
    QVERIFY(!beacon->PublishBeaconIP(QStringLiteral("alice"), QStringLiteral("x")));
    QCOMPARE(m_messages, QStringList{down});
    m_messages.clear();
    QCOMPARE(beacon->FetchBeaconIP(QStringLiteral("alice"), QStringLiteral("x")), QString());
    QCOMPARE(m_messages, QStringList{down});
  }

  // The service accepts but never answers, so only the exiting check can end the wait before the
  // 10 s reply timeout. The timer flips the flag after 200 ms, which can only happen because the
  // lookup keeps processing events while it waits. The 5 s bound shows the wait ended early.
  void exitingEndsTheWait() {
    ScriptedService service;
    service.CloseAfterwards = false; // answers nothing and keeps the line open
    auto beacon = client(closedPort(), service.Port());
    bool exiting = false;
    beacon->SetExitingCheck([&exiting] { return exiting; });
    QTimer::singleShot(200, [&exiting] { exiting = true; });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(beacon->FetchBeaconIP(QStringLiteral("alice"), QStringLiteral("x")), QString());
    QVERIFY(clock.elapsed() < 5000);
  }

  // New starts disabled and Test hidden. The password field hides its text, and the warning label
  // is plain text. Once a service is set, clicking New hands its sign-up URL to the injected
  // opener. Cancel reads true until OK is clicked, and clicking Cancel leaves it true.
  void accountDialog() {
    frmBeaconIP dialog;
    QVERIFY(!dialog.cmdNew->isEnabled());
    QVERIFY(dialog.cmdTest->isHidden());
    QCOMPARE(dialog.txtPwd->echoMode(), QLineEdit::Password);
    QVERIFY(dialog.lblUnencrypted->text().contains(QLatin1String("unencrypted")));
    QCOMPARE(dialog.lblUnencrypted->textFormat(), Qt::PlainText);

    BeaconService service;
    service.WebHost = QStringLiteral("127.0.0.1");
    service.WebPort = 8080;
    dialog.SetService(service);
    QList<QUrl> opened;
    dialog.SetUrlOpener([&opened](const QUrl &url) { opened << url; });
    dialog.show();
    QVERIFY(dialog.Cancel);
    QTest::mouseClick(dialog.cmdNew, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8080/board/member.php"))});
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    QVERIFY(dialog.Cancel);
    dialog.show();
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QVERIFY(!dialog.Cancel);
  }
};

QTEST_MAIN(tst_BeaconIP)
#include "tst_BeaconIP.moc"
