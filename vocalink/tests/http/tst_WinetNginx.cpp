/*
 * Runs the HTTP client against a real nginx on loopback and checks what it gets back. initTestCase
 * uses openssl to make a throw-away CA and two server certificates, writes the pages, and writes a
 * configuration with one plain server and two TLS servers on ports picked at run time. It then
 * starts nginx and waits until the plain port accepts connections. Each test drives a new clsWinet
 * through fetch, which waits for DocumentReceived or ConnectionError, and compares the document or
 * the error text. TunnelProxy sits between client and server for the proxy test, and
 * cleanupTestCase stops nginx.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "http/clsWinet.h"

namespace {

// A CONNECT proxy for the tunnel test: it keeps the CONNECT request, says
// yes, and then copies bytes both ways between the client and the target.
class TunnelProxy final : public QObject {
public:
  // Listens on a port the system picks. Each accepted socket is reparented to the proxy and
  // handled by onClient on every readyRead, so bytes that arrive before the tunnel exists are kept
  // on that socket.
  TunnelProxy() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onClient(client); });
      }
    });
  }
  // QTcpServer::serverPort gives 0 when the listen call failed.
  quint16 port() const { return m_server.serverPort(); }
  // Holds each complete CONNECT head, up to and including the blank line, in arrival order. The
  // tunnel test compares the first one byte for byte.
  QList<QByteArray> requests;

private:
  // Works in two phases kept in dynamic properties of the client socket. Until the head ends with
  // a blank line, the bytes collect in the "head" property. After that a target socket is made and
  // stored as "target", and from then on reads are only forwarded.
  void onClient(QTcpSocket *client) {
    if (auto *target = client->property("target").value<QTcpSocket *>()) {
      target->write(client->readAll());
      return;
    }
    QByteArray head = client->property("head").toByteArray() + client->readAll();
    client->setProperty("head", head);
    // For a head such as "CONNECT localhost:8443 HTTP/1.1\r\n...\r\n\r\n", end points at the start
    // of the blank line, so left(end + 4) keeps the blank line too.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
      return;
    requests << head.left(end + 4);
    // The second space-separated word is the authority, e.g. "localhost:8443", and the digits
    // after its last colon give 8443. The host part is never used, because the target is always
    // loopback.
    const QByteArray authority = head.split(' ').value(1);
    const quint16 targetPort = authority.mid(authority.lastIndexOf(':') + 1).toUShort();
    // The target is parented to the client, so it is freed with it. It is stored as a property
    // before connecting, so later client reads take the forwarding branch.
    auto *target = new QTcpSocket(client);
    client->setProperty("target", QVariant::fromValue(target));
    // The 200 answer goes out only once the target accepts, so the client starts TLS only when
    // bytes can reach the server.
    connect(target, &QTcpSocket::connected, client,
            [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    connect(target, &QTcpSocket::readyRead, client,
            [client, target] { client->write(target->readAll()); });
    // A close on either side is passed on to the other, so ending one connection ends the tunnel.
    connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, target, &QTcpSocket::disconnectFromHost);
    target->connectToHost(QHostAddress::LocalHost, targetPort);
  }

  QTcpServer m_server;
};

// The port is free when the call is made. The probe stops listening when it goes out of scope, so
// nginx can bind the port afterwards.
quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

} // namespace

// The client against a real web server: Debian's nginx, started on loopback
// with a configuration made here, serving gzip and chunked answers, a
// redirect, and TLS with certificates of a throw-away CA made with openssl.
class tst_WinetNginx final : public QObject {
  Q_OBJECT

private:
  // Either signal sets done, so an error with empty text still ends the wait in fetch.
  struct Outcome {
    std::string document;
    QString error;
    bool done = false;
  };

  // Builds a new client for every call, so no cookies or connections carry over between tests. The
  // lambdas capture out by reference; this holds because qWaitFor runs the event loop inside this
  // frame, where winet lives. url2 is the follow-up address and post the form body, in OpenURL's
  // argument order. After 20 s with no signal, error is set, so the test fails on its comparison
  // instead of hanging.
  Outcome fetch(const WinetConfig &config, const std::string &url, const std::string &url2 = {},
                const std::string &post = {}) {
    clsWinet winet(config);
    Outcome out;
    connect(&winet, &clsWinet::DocumentReceived, this, [&](const std::string &d) {
      out.document = d;
      out.done = true;
    });
    connect(&winet, &clsWinet::ConnectionError, this, [&](const QString &e) {
      out.error = e;
      out.done = true;
    });
    winet.OpenURL(url, url2, false, "", post, "");
    if (!QTest::qWaitFor([&] { return out.done; }, 20000))
      out.error = QStringLiteral("no outcome in time");
    return out;
  }

  // Points the client at the CA made in initTestCase, so the localhost certificate verifies. The
  // 15 s timeout stays below fetch's 20 s wait, so a client timeout shows up as the client's own
  // error.
  WinetConfig trusting() const {
    WinetConfig c;
    c.caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    c.timeoutMs = 15000;
    return c;
  }

  // Runs in the temporary directory, so openssl's relative file names land there. A run longer
  // than 60 s or a non-zero exit code logs stderr and returns false.
  bool run(const QString &program, const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
      return false;
    }
    return true;
  }

  // Writes an extension file with the given subjectAltName, then makes a P-256 key and request and
  // signs it with ca.key, which gives name.key and name.pem. The names in subjectAltName decide
  // which host the certificate fits, so "wrong" carries only wrong.example.
  bool makeCertificate(const QString &name, const QString &subjectAltName) {
    QFile ext(m_dir.filePath(name + QStringLiteral(".ext")));
    if (!ext.open(QIODevice::WriteOnly))
      return false;
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=" +
              subjectAltName.toLatin1() + "\n");
    ext.close();
    const QString openssl = QStringLiteral("openssl");
    return run(openssl,
               {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name}) &&
           run(openssl,
               {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-out", name + ".pem", "-extfile", name + ".ext"});
  }

  // Speaks HTTP by hand to see nginx's own framing before any client decoding. Connection: close
  // makes the server end the stream, and reading stops after 5 s without data. Returns empty when
  // no connection is made.
  QByteArray rawGet(const QByteArray &path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_httpPort);
    if (!socket.waitForConnected(5000))
      return {};
    socket.write("GET " + path +
                 " HTTP/1.1\r\nHost: localhost\r\nAccept-Encoding: gzip\r\n"
                 "Connection: close\r\n\r\n");
    QByteArray all;
    while (socket.waitForReadyRead(5000))
      all += socket.readAll();
    return all;
  }

  // Has no scheme, e.g. "localhost:40123/old", so these tests rely on the client treating a bare
  // address as plain HTTP.
  QString http(const QString &path) const {
    return QStringLiteral("localhost:%1%2").arg(m_httpPort).arg(path);
  }
  // A port of 0 picks the main TLS server; certificateForAnotherHostFails passes m_wrongPort
  // instead.
  QString https(const QString &path, quint16 port = 0) const {
    return QStringLiteral("https://localhost:%1%2").arg(port ? port : m_httpsPort).arg(path);
  }

private slots:
  // Skips instead of failing when nginx or openssl is missing. The order matters: the CA must
  // exist before the certificates it signs, and all certificates and pages must exist before nginx
  // reads the configuration.
  void initTestCase() {
    if (!QFile::exists(QStringLiteral("/usr/sbin/nginx")))
      QSKIP("nginx (package nginx-light) is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
      QSKIP("openssl is not installed");
    QVERIFY(m_dir.isValid());
    // html is the document root, and tmp holds the temp paths set in the configuration below.
    QDir(m_dir.path()).mkpath(QStringLiteral("html/utf8"));
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));

    // The throw-away CA and two server certificates: one for this host, one
    // for a name this host does not have.
    QVERIFY(run(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                 "/CN=Vocalink Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                 "keyUsage=critical,keyCertSign,cRLSign"}));
    QVERIFY(
        makeCertificate(QStringLiteral("localhost"), QStringLiteral("DNS:localhost,IP:127.0.0.1")));
    QVERIFY(makeCertificate(QStringLiteral("wrong"), QStringLiteral("DNS:wrong.example")));

    // Makes the page large enough that nginx compresses it and sends it chunked, which
    // gzipAndChunkedPage checks on the raw stream.
    for (int i = 0; i < 2000; ++i)
      m_page += "<p>line " + QByteArray::number(i) + " of the page</p>\n";
    QFile page(m_dir.filePath(QStringLiteral("html/page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(m_page);
    page.close();
    QFile utf8(m_dir.filePath(QStringLiteral("html/utf8/word.html")));
    QVERIFY(utf8.open(QIODevice::WriteOnly));
    // Writes raw UTF-8 bytes. The /utf8/ location declares charset utf-8, so the client appends
    // its marker, as utf8PageIsMarked expects.
    utf8.write("caf\xC3\xA9");
    utf8.close();

    // These ports fill placeholders %2, %3 and %4 of the configuration.
    m_httpPort = freePort();
    m_httpsPort = freePort();
    m_wrongPort = freePort();
    const QString d = m_dir.path();
    // The plain server and the main TLS server share these locations through %5. /echo reports the
    // method and Cookie header it received, and /cookie sets session=abc, so a test can see
    // whether the cookie from a first request reaches the second.
    const QString echo = QStringLiteral(
        "location = /echo { default_type text/plain; "
        "return 200 \"method=$request_method cookie=$http_cookie\"; }\n"
        "    location = /cookie { default_type text/plain; "
        "add_header Set-Cookie \"session=abc; Path=/\"; return 200 \"cookie set\"; }\n");
    // daemon off and master_process off keep nginx as the child QProcess, so cleanupTestCase can
    // stop it, and every path points into the temporary directory. The third server serves the
    // certificate for another name on its own port. Each arg call fills the lowest placeholder
    // still left, so the chain fills %1 to %5 in order.
    const QString conf =
        QStringLiteral(
            "daemon off;\nmaster_process off;\nworker_processes 1;\n"
            "error_log %1/error.log;\npid %1/nginx.pid;\n"
            "events { worker_connections 64; }\n"
            "http {\n"
            "  access_log off;\n"
            "  client_body_temp_path %1/tmp/body;\n  proxy_temp_path %1/tmp/proxy;\n"
            "  fastcgi_temp_path %1/tmp/fastcgi;\n  uwsgi_temp_path %1/tmp/uwsgi;\n"
            "  scgi_temp_path %1/tmp/scgi;\n"
            "  types { text/html html; }\n  default_type application/octet-stream;\n"
            "  gzip on;\n  gzip_min_length 1;\n  chunked_transfer_encoding on;\n"
            "  server {\n"
            "    listen 127.0.0.1:%2;\n    server_name localhost;\n    root %1/html;\n"
            "    location = /old { return 302 /page.html; }\n"
            "    location = /secure { return 301 https://localhost:%3/page.html; }\n"
            "    location /utf8/ { charset utf-8; }\n"
            "    %5"
            "  }\n"
            "  server {\n"
            "    listen 127.0.0.1:%3 ssl;\n    server_name localhost;\n    root %1/html;\n"
            "    ssl_certificate %1/localhost.pem;\n    ssl_certificate_key %1/localhost.key;\n"
            "    %5"
            "  }\n"
            "  server {\n"
            "    listen 127.0.0.1:%4 ssl;\n    server_name wrong.example;\n    root %1/html;\n"
            "    ssl_certificate %1/wrong.pem;\n    ssl_certificate_key %1/wrong.key;\n"
            "  }\n"
            "}\n")
            .arg(d)
            .arg(m_httpPort)
            .arg(m_httpsPort)
            .arg(m_wrongPort)
            .arg(echo);
    QFile confFile(m_dir.filePath(QStringLiteral("nginx.conf")));
    QVERIFY(confFile.open(QIODevice::WriteOnly));
    confFile.write(conf.toUtf8());
    confFile.close();

    // Sends nginx's output to the test's own console.
    m_nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    m_nginx.start(QStringLiteral("/usr/sbin/nginx"),
                  {QStringLiteral("-p"), d, QStringLiteral("-c"), confFile.fileName()});
    QVERIFY(m_nginx.waitForStarted(5000));
    // A started process is not yet a listening one, so the plain port is probed, each try waiting
    // up to 200 ms, for at most 10 s.
    const bool up = QTest::qWaitFor(
        [&] {
          QTcpSocket probe;
          probe.connectToHost(QHostAddress::LocalHost, m_httpPort);
          return probe.waitForConnected(200);
        },
        10000);
    // On failure, error.log from the temporary directory is put into the failure message.
    if (!up) {
      QFile log(m_dir.filePath(QStringLiteral("error.log")));
      log.open(QIODevice::ReadOnly);
      QFAIL(qPrintable(QStringLiteral("nginx did not start: ") + QString::fromUtf8(log.readAll())));
    }
  }

  // terminate is tried first; kill follows only if nginx has not exited within 5 s.
  void cleanupTestCase() {
    if (m_nginx.state() != QProcess::NotRunning) {
      m_nginx.terminate();
      if (!m_nginx.waitForFinished(5000))
        m_nginx.kill();
      m_nginx.waitForFinished(5000);
    }
  }

  // Checks the raw stream first, so the test cannot pass just because nginx stopped compressing or
  // chunking.
  void gzipAndChunkedPage() {
    // The server really answers this way; the client must undo both.
    const QByteArray raw = rawGet("/page.html");
    QVERIFY(raw.contains("Transfer-Encoding: chunked\r\n"));
    QVERIFY(raw.contains("Content-Encoding: gzip\r\n"));
    const Outcome out = fetch(trusting(), http(QStringLiteral("/page.html")).toStdString());
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, m_page.toStdString());
  }

  // /old answers 302 with a relative Location, which the client must resolve and follow.
  void redirectIsFollowed() {
    const Outcome out = fetch(trusting(), http(QStringLiteral("/old")).toStdString());
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, m_page.toStdString());
  }

  // The charset in Content-Type makes the client append its marker after the body.
  void utf8PageIsMarked() {
    const Outcome out = fetch(trusting(), http(QStringLiteral("/utf8/word.html")).toStdString());
    QCOMPARE(out.document, std::string("caf\xC3\xA9<Meta charset=utf-8>"));
  }

  // url2 makes /cookie a first request whose Set-Cookie goes along with /echo. The second fetch
  // uses a new client with no first request, so it sends no cookie and a POST.
  void cookieFirstAndPost() {
    Outcome out = fetch(trusting(), http(QStringLiteral("/cookie")).toStdString(),
                        http(QStringLiteral("/echo")).toStdString());
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, std::string("method=GET cookie=session=abc"));
    out = fetch(trusting(), http(QStringLiteral("/echo")).toStdString(), {}, "w=1");
    QCOMPARE(out.document, std::string("method=POST cookie="));
  }

  // /secure answers 301 to the TLS server, so the redirect crosses from plain HTTP to TLS and the
  // CA setting must apply there.
  void plainRedirectToHttps() {
    const Outcome out = fetch(trusting(), http(QStringLiteral("/secure")).toStdString());
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, m_page.toStdString());
  }

  // The post body goes only with the follow-up: /cookie stays a GET, while /echo reports POST
  // together with the cookie from the first answer.
  void httpsCookieFirstOnOneConnection() {
    const Outcome out = fetch(trusting(), https(QStringLiteral("/cookie")).toStdString(),
                              https(QStringLiteral("/echo")).toStdString(), "q=2");
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, std::string("method=POST cookie=session=abc"));
  }

  // The proxy setting has the form host:port. The client must send CONNECT for the TLS target and
  // then speak TLS through the tunnel. The recorded head pins the exact CONNECT line, the Host
  // header and the default user agent.
  void httpsThroughProxyTunnel() {
    TunnelProxy proxy;
    WinetConfig config = trusting();
    config.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    const Outcome out = fetch(config, https(QStringLiteral("/page.html")).toStdString());
    QCOMPARE(out.error, QString());
    QCOMPARE(out.document, m_page.toStdString());
    const QByteArray authority = "localhost:" + QByteArray::number(m_httpsPort);
    QCOMPARE(proxy.requests.value(0),
             "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority +
                 "\r\nUser-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n\r\n");
  }

  // Leaves caFile unset, so the throw-away CA is not trusted: verification must fail and no
  // document may arrive.
  void certificateOfAnUnknownAuthorityFails() {
    WinetConfig config;
    config.timeoutMs = 15000;
    const Outcome out = fetch(config, https(QStringLiteral("/page.html")).toStdString());
    QVERIFY(out.document.empty());
    QVERIFY2(out.error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
             qPrintable(out.error));
  }

  // Trusts the CA but connects to the port whose certificate names only wrong.example, so the
  // chain verifies and only the name check fails.
  void certificateForAnotherHostFails() {
    const Outcome out =
        fetch(trusting(), https(QStringLiteral("/page.html"), m_wrongPort).toStdString());
    QVERIFY(out.document.empty());
    QVERIFY2(out.error.contains(QStringLiteral("host name did not match"), Qt::CaseInsensitive),
             qPrintable(out.error));
  }

private:
  // Holds every generated file, and is removed together with the test object.
  QTemporaryDir m_dir;
  // Started in initTestCase and stopped in cleanupTestCase.
  QProcess m_nginx;
  // The body served at /page.html, and the expected document of several tests.
  QByteArray m_page;
  // Filled by initTestCase; m_wrongPort serves the certificate made for another name.
  quint16 m_httpPort = 0;
  quint16 m_httpsPort = 0;
  quint16 m_wrongPort = 0;
};

QTEST_MAIN(tst_WinetNginx)
#include "tst_WinetNginx.moc"
