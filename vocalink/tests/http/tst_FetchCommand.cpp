#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "tstsupport_ScriptedServer.h"

// "vocalink --fetch" as a process against a scripted server: the page on
// standard output, failures on standard error, and the configuration read
// from the user's vocalink.ini and the environment.
class tst_FetchCommand final : public QObject {
  Q_OBJECT

private:
  struct Result {
    int exitCode = -1;
    QByteArray out, err;
  };

  Result fetch(const QStringList &args, const QList<std::pair<QString, QString>> &extraEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    for (const auto &[k, v] : extraEnv)
      env.insert(k, v);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
            QStringList{QStringLiteral("--fetch")} + args);
    // The scripted server lives in this process: keep its events running.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
  }

  void writeUserIni(const QByteArray &text) {
    QDir().mkpath(m_home.filePath(QStringLiteral("Vocalink")));
    QFile f(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

private slots:
  void init() { QFile::remove(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini"))); }

  void printsThePageAsReceived() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\np\xE1gina"));
    const Result r =
        fetch({QString::fromLatin1(server.base() + "/w?q=1"), QStringLiteral("--cookie"),
               QStringLiteral("k=v"), QStringLiteral("--referer"), QStringLiteral("http://r/")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("p\xE1gina"));
    QCOMPARE(server.requests.value(0),
             "GET /w?q=1 HTTP/1.1\r\nHost: " + server.base() +
                 "\r\nConnection: close\r\nCookie: k=v\r\nReferer: http://r/\r\nAccept: */*\r\n"
                 "Accept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 (compatible; Vocalink)"
                 "\r\n\r\n");
  }

  void thenAndPostMakeACookieFirstExchange() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(
        "HTTP/1.1 200 OK\r\nSet-Cookie: s=1; path=/\r\nContent-Length: 2\r\n\r\nok", false));
    server.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone"));
    const Result r = fetch({QString::fromLatin1(server.base() + "/c"), QStringLiteral("--then"),
                            QString::fromLatin1(server.base() + "/f"), QStringLiteral("--post"),
                            QStringLiteral("w=x")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("done"));
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(server.requests[1].startsWith("POST /f HTTP/1.1\r\n"));
    QVERIFY(server.requests[1].contains("\r\nCookie: s=1\r\n"));
    QVERIFY(server.requests[1].endsWith("\r\n\r\nw=x"));
    QCOMPARE(server.connectionOf, (QList<int>{1, 1}));
  }

  void failureGoesToStandardError() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1/x").arg(probe.serverPort());
    probe.close();
    const Result r = fetch({address});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("vocalink: ") && r.err.contains("refused"), r.err.constData());

    const Result usage = fetch({});
    QCOMPARE(usage.exitCode, 2);
    QVERIFY(usage.err.contains("usage"));
  }

  // A page that breaks off is never printed as if it were whole.
  void pageCutShortFails_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("in the header") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le")
                                   << QByteArray("in the middle of the answer's header");
    QTest::newRow("in the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n012")
                                 << QByteArray("3 of the 10");
    QTest::newRow("inside a chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly-part")
        << QByteArray("before the last chunk");
    QTest::newRow("between chunks")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n")
        << QByteArray("before the last chunk");
  }
  void pageCutShortFails() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, reason);
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(reply));
    const Result r = fetch({QString::fromLatin1(server.base() + "/cut")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("vocalink: ") && r.err.contains(reason), r.err.constData());
  }

  // An answer that is not HTTP the client can frame is refused, never printed as the page
  // (RFC 9112 sections 4 and 6.3).
  void malformedAnswerFails_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no status line") << QByteArray("<html>\r\n\r\npage</html>")
                                    << QByteArray("does not start with an HTTP status line");
    QTest::newRow("status line without a code")
        << QByteArray("HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nok")
        << QByteArray("no valid HTTP status line");
    QTest::newRow("two different lengths")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
        << QByteArray("invalid or conflicting Content-Length");
    QTest::newRow("a length that is no number")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nab")
        << QByteArray("invalid or conflicting Content-Length");
  }
  void malformedAnswerFails() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, reason);
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(reply));
    const Result r = fetch({QString::fromLatin1(server.base() + "/bad")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("vocalink: ") && r.err.contains(reason), r.err.constData());
  }

  // The same length twice is one length; a transfer coding overrides it.
  void repeatedEqualLengthIsTaken() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok"));
    const Result r = fetch({QString::fromLatin1(server.base() + "/twice")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("ok"));
  }

  // An error page is printed, and the exit status tells a script that it is one.
  void errorPageIsPrintedWithItsOwnStatus_data() {
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("200") << QByteArray("HTTP/1.1 200 OK") << 0;
    QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found") << 3;
    QTest::newRow("502") << QByteArray("HTTP/1.1 502 Bad Gateway") << 3;
  }
  void errorPageIsPrintedWithItsOwnStatus() {
    QFETCH(QByteArray, statusLine);
    QFETCH(int, exitCode);
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(statusLine + "\r\nContent-Length: 4\r\n\r\npage"));
    const Result r = fetch({QString::fromLatin1(server.base() + "/p")});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QByteArray("page"));
    QCOMPARE(r.err.contains(statusLine.mid(9, 3)), exitCode != 0);
  }

  // Through a proxy, Host names the server the request is for, an IPv6 literal in brackets;
  // the proxy sees no empty Referer.
  void proxyRequestNamesTheTargetInHost_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("requestStart");
    QTest::newRow("name") << QStringLiteral("dict.example/a")
                          << QByteArray("GET http://dict.example/a HTTP/1.1\r\n"
                                        "Host: dict.example\r\nConnection: close\r\n"
                                        "Accept: */*\r\n");
    QTest::newRow("name and port") << QStringLiteral("http://dict.example:8080/a")
                                   << QByteArray("GET http://dict.example:8080/a HTTP/1.1\r\n"
                                                 "Host: dict.example:8080\r\n");
    QTest::newRow("IPv6 literal") << QStringLiteral("http://[::1]:3128/a")
                                  << QByteArray("GET http://[::1]:3128/a HTTP/1.1\r\n"
                                                "Host: [::1]:3128\r\n");
  }
  void proxyRequestNamesTheTargetInHost() {
    QFETCH(QString, address);
    QFETCH(QByteArray, requestStart);
    ScriptedServer proxy;
    proxy.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    writeUserIni("[General]\nProxyServer=" + proxy.base() + "\n");
    const Result r = fetch({address});
    QCOMPARE(r.out, QByteArray("ok"));
    QVERIFY2(proxy.requests.value(0).startsWith(requestStart), proxy.requests.value(0).constData());
    QVERIFY(!proxy.requests.value(0).contains("Referer"));
  }

  void proxyFromTheEnvironmentAndFromTheIniFile() {
    ScriptedServer envProxy, iniProxy;
    envProxy.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nenv"));
    iniProxy.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nini"));
    const QList<std::pair<QString, QString>> env = {
        {QStringLiteral("http_proxy"),
         QStringLiteral("http://") + QString::fromLatin1(envProxy.base())}};
    Result r = fetch({QStringLiteral("dict.example/a")}, env);
    QCOMPARE(r.out, QByteArray("env"));
    QVERIFY(envProxy.requests.value(0).startsWith(
        "GET http://dict.example/a HTTP/1.1\r\nHost: dict.example\r\n"));

    writeUserIni("[General]\nProxyServer=" + iniProxy.base() + "\n");
    r = fetch({QStringLiteral("dict.example/b")}, env);
    QCOMPARE(r.out, QByteArray("ini"));
    QCOMPARE(envProxy.requests.size(), 1);
  }

  void timeoutFromTheIniFile() {
    ScriptedServer server;
    ScriptedServer::Reply silent;
    silent.silent = true;
    server.addReply(silent);
    writeUserIni("[General]\nTimeout=0.5\n");
    const Result r = fetch({QString::fromLatin1(server.base() + "/slow")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("No answer"), r.err.constData());

    // A server that is never silent that long meets the deadline of four times the Timeout.
    writeUserIni("[General]\nTimeout=1\n");
    ScriptedServer trickling;
    ScriptedServer::Reply reply;
    reply.pieces << ScriptedServer::Piece{"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n", 0};
    for (int i = 0; i < 3000; ++i)
      reply.pieces << ScriptedServer::Piece{"x", 100};
    reply.close = false;
    trickling.addReply(reply);
    const Result late = fetch({QString::fromLatin1(trickling.base() + "/trickle")});
    QCOMPARE(late.exitCode, 1);
    QVERIFY(late.out.isEmpty());
    QVERIFY2(late.err.contains("did not arrive within 4 seconds"), late.err.constData());
  }

private:
  QTemporaryDir m_home;
};

QTEST_MAIN(tst_FetchCommand)
#include "tst_FetchCommand.moc"
