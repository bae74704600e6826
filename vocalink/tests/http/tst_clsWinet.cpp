/*
 * Checks clsWinet against ScriptedServer, a loopback server that records the exact bytes of each
 * request and plays prepared replies, either whole, one byte at a time, or in timed pieces. Each
 * test builds a client, attaches a Recorder to its signals and calls OpenURL. It then waits with
 * QTRY until a document or an error arrives, and compares the requests with byte strings built by
 * get and ok. gzip and chunked build encoded bodies, so the client's decoding can be checked. The
 * tests cover proxies, redirects, cookie-first exchanges, posts, charset marking, timeouts, size
 * limits, answers cut short and abandoning a running request.
 */
#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <zlib.h>

#include <memory>
#include <string>

#include "common/Cp1252.h"
#include "http/HttpDecoding.h"
#include "http/clsWinet.h"
#include "tstsupport_ScriptedServer.h"

// The client against a scripted server on 127.0.0.1: the exact bytes of
// every request, and byte-exact answers delivered whole or one byte at a time.
class tst_clsWinet final : public QObject {
  Q_OBJECT

private:
  // Every signal of the client in the order it came.
  struct Recorder {
    // Stores each signal as "kind:value" in arrival order, so tests can check order, e.g. the auth
    // message coming after the document.
    QStringList events;
    std::string document;
    // Counted, so tests can show that no document came on failure and exactly one came on success.
    int documents = 0;
    QString error;

    // Uses the client as the context object, so the connections end when the client is destroyed.
    void attach(clsWinet &w) {
      QObject::connect(&w, &clsWinet::StatusChange, &w,
                       [this](const QString &s) { events << QStringLiteral("status:") + s; });
      QObject::connect(&w, &clsWinet::UpdateProgress, &w, [this](int p) {
        events << QStringLiteral("progress:") + QString::number(p);
      });
      QObject::connect(&w, &clsWinet::ConnectionError, &w, [this](const QString &e) {
        events << QStringLiteral("error:") + e;
        error = e;
      });
      QObject::connect(&w, &clsWinet::DocumentReceived, &w, [this](const std::string &d) {
        events << QStringLiteral("document");
        document = d;
        ++documents;
      });
      QObject::connect(&w, &clsWinet::AuthorizationWarning, &w,
                       [this](const QString &m) { events << QStringLiteral("auth:") + m; });
    }
    // A document or a non-empty error ends a request; an error with empty text would not count as
    // finished.
    bool finished() const { return documents > 0 || !error.isEmpty(); }
  };

  // The request lines in the client's fixed order.
  static QByteArray get(const QByteArray &target, const QByteArray &host, bool keepAlive = false,
                        const QByteArray &cookie = {}, const QByteArray &referer = {}) {
    // The header order is Host, Connection, Cookie and Referer, then the fixed Accept, encoding
    // and agent lines. Every test that compares a whole request fails on any reordering.
    QByteArray r = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // Keep-Alive is expected only on a first request whose follow-up may reuse the connection.
    r += keepAlive ? "Connection: Keep-Alive\r\n" : "Connection: close\r\n";
    // isNull, not isEmpty: a default cookie leaves the header out, while an empty but non-null one
    // writes "Cookie: " with no value.
    if (!cookie.isNull())
      r += "Cookie: " + cookie + "\r\n";
    if (!referer.isEmpty())
      r += "Referer: " + referer + "\r\n";
    r += "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n"
         "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n\r\n";
    return r;
  }

  // Puts any extra headers before Content-Length, which is computed from the body; e.g.
  // ok("0123456789") gives "Content-Length: 10".
  static QByteArray ok(const QByteArray &body, const QByteArray &headers = {}) {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
  }

  // 16 + MAX_WBITS makes zlib write a gzip wrapper instead of a zlib stream. The buffer is
  // deflateBound plus 32 bytes, so one deflate call with Z_FINISH can complete, and total_out
  // trims the buffer to the real size.
  static QByteArray gzip(const QByteArray &plain) {
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(plain.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    s.avail_in = uInt(plain.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
  }

  // Splits the data into chunks of piece bytes with hex sizes; e.g. chunked("0123456789", 4) gives
  // "4\r\n0123\r\n4\r\n4567\r\n2\r\n89\r\n0\r\n\r\n".
  static QByteArray chunked(const QByteArray &data, int piece) {
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); i += piece) {
      const QByteArray part = data.mid(i, piece);
      out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
  }

  static std::string s(const QByteArray &b) { return b.toStdString(); }

  // The 10 s timeout keeps a hanging test short; every other field keeps its default.
  static WinetConfig quickConfig() {
    WinetConfig c;
    c.timeoutMs = 10000;
    return c;
  }

private slots:
  // Through a proxy, the request line carries the absolute address, and the proxy host and port
  // come from parsing the proxy setting in the constructor. The status names the proxy host, not
  // the target.
  void getThroughProxyWritesTheAbsoluteAddress() {
    ScriptedServer proxy;
    proxy.addReply(
        ScriptedServer::whole("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"));
    proxy.addReply(ScriptedServer::whole(ok("proxied")));
    WinetConfig config = quickConfig();
    config.proxy = s(proxy.base());
    clsWinet winet(config);
    QVERIFY(winet.UseProxy);
    QCOMPARE(winet.ProxyServer, std::string("127.0.0.1"));
    QCOMPARE(winet.ProxyPort, proxy.port());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL("www.example.com/a/b?w=1", "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(rec.error, QString());
    QCOMPARE(proxy.requests.size(), 2);
    QCOMPARE(proxy.requests[0], get("http://www.example.com/a/b?w=1", "www.example.com"));
    // The relative redirect is resolved against the address asked of the proxy.
    QCOMPARE(proxy.requests[1], get("http://www.example.com/x", "www.example.com"));
    QCOMPARE(rec.document, std::string("proxied"));
    QVERIFY(rec.events.contains(QStringLiteral("status:Connecting to 127.0.0.1")));
    QVERIFY(rec.events.contains(QStringLiteral("status:Redirecting")));
  }

  // The dictionary's User-Agent goes with its requests, redirects included, unless the user's
  // setting names one for every request.
  void userAgentOfTheDictionaryUnlessTheUserSetsOne() {
    // An empty own setting lets the UserAgent field set on the client win, and a non-empty one
    // replaces it. Both requests are checked, the redirect included.
    for (const char *own : {"", "Mine/1.0"}) {
      ScriptedServer server;
      server.addReply(
          ScriptedServer::whole("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"));
      server.addReply(ScriptedServer::whole(ok("page")));
      WinetConfig config = quickConfig();
      config.userAgent = own;
      clsWinet winet(config);
      winet.UserAgent = "Mozilla/5.0 (X11; Linux x86_64)";
      Recorder rec;
      rec.attach(winet);
      winet.OpenURL(s(server.base()) + "/a", "", false, "", "", "");
      QTRY_VERIFY(rec.finished());
      QCOMPARE(server.requests.size(), 2);
      const QByteArray expected =
          "\r\nUser-Agent: " + QByteArray(*own ? own : "Mozilla/5.0 (X11; Linux x86_64)") + "\r\n";
      for (const QByteArray &request : server.requests)
        QVERIFY2(request.contains(expected), request.constData());
    }
  }

  void relativeRedirectStaysOnTheHostAndPort() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole("HTTP/1.1 302 Found\r\nLocation: /x\r\n"
                                          "Set-Cookie: s=1; path=/\r\nContent-Length: 0\r\n\r\n"));
    server.addReply(ScriptedServer::whole(ok("moved here")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    // The referer is given for the first request only. The redirected GET must drop it but send
    // the cookie that the 302 set.
    winet.OpenURL(s(server.base() + "/a/b"), "", false, "", "", "http://referer/");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(server.requests.size(), 2);
    // The port stays in Host; the redirected GET carries the cookie, no referer.
    QCOMPARE(server.requests[0], get("/a/b", server.base(), false, {}, "http://referer/"));
    QCOMPARE(server.requests[1], get("/x", server.base(), false, "s=1"));
    QCOMPARE(rec.document, std::string("moved here"));
    // Each step of the first exchange is reported in order.
    QStringList steps = rec.events.filter(QStringLiteral("status:"));
    steps.removeDuplicates();
    QCOMPARE(steps.mid(0, 5),
             (QStringList{QStringLiteral("status:Connecting to 127.0.0.1"),
                          QStringLiteral("status:Sending request"),
                          QStringLiteral("status:Request completed. Waiting for an answer"),
                          QStringLiteral("status:Receiving response"),
                          QStringLiteral("status:Redirecting")}));
  }

  void voxCookieCarriesTodaysDate() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(ok("vox")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    // The vis_YYYYMMDD cookie name is expected back with today's local date in yyyyMMdd form.
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    winet.OpenURL(s(server.base() + "/vox"), "", false, "dcom=f1; vis_YYYYMMDD=1", "", "");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(server.requests.value(0),
             get("/vox", server.base(), false, "dcom=f1; vis_" + today + "=1"));
  }

  // first is the reply to the cookie request, and oneByte sends it a byte at a time.
  // sameConnection says whether the follow-up should reuse the socket; it is false only when the
  // server says close.
  void cookieFirstExchange_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<bool>("sameConnection");
    const QByteArray cookies = "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n";
    QTest::newRow("length known") << ok("0123456789", cookies) << false << true;
    QTest::newRow("length known, one byte per read") << ok("0123456789", cookies) << true << true;
    // The chunked row always uses one-byte reads, so chunk framing is split across reads.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\n" + cookies +
                                           "Transfer-Encoding: chunked\r\n\r\n" +
                                           chunked("0123456789", 4))
                             << true << true;
    QTest::newRow("server says close")
        << ok("0123456789", cookies + "Connection: close\r\n") << false << false;
  }

  // Cookies from the first reply are appended in order after the caller's own "c=0", and the
  // referer goes with both requests. connectionOf gives the connection number of each request: {1,
  // 1} when the socket is reused, {1, 2} after the server's close.
  void cookieFirstExchange() {
    QFETCH(QByteArray, first);
    QFETCH(bool, oneByte);
    QFETCH(bool, sameConnection);
    ScriptedServer server;
    // The first answer keeps the connection open: completion may not wait for a close.
    server.addReply(oneByte ? ScriptedServer::bytewise(first, !sameConnection)
                            : ScriptedServer::whole(first, !sameConnection));
    server.addReply(ScriptedServer::whole(ok("the page")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/cookie"), s(server.base() + "/page"), false, "c=0", "",
                  "ref");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(rec.error, QString());
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.requests[0], get("/cookie", server.base(), true, "c=0", "ref"));
    QCOMPARE(server.requests[1], get("/page", server.base(), false, "c=0; a=1; b=2", "ref"));
    const QList<int> expectedConnections = sameConnection ? QList<int>{1, 1} : QList<int>{1, 2};
    QCOMPARE(server.connectionOf, expectedConnections);
    QCOMPARE(rec.document, std::string("the page"));
    // Exactly one document is allowed: the body of the cookie reply must not be delivered.
    QCOMPARE(rec.documents, 1);
  }

  // The post body belongs only to the follow-up. Content-Length 14 is the length of
  // "w=hola%20mundo". A POST puts Content-Type and Content-Length before Host, unlike get().
  void cookieFirstThenPost() {
    ScriptedServer server;
    // false keeps the connection open after the cookie reply.
    server.addReply(ScriptedServer::whole(ok("cookie", "Set-Cookie: sid=42\r\n"), false));
    server.addReply(ScriptedServer::whole(ok("posted")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/c"), s(server.base() + "/form"), false, "", "w=hola%20mundo",
                  "");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(server.requests.size(), 2);
    // The cookie request is a GET; the form goes second, with the cookie.
    QCOMPARE(server.requests[0], get("/c", server.base(), true));
    QCOMPARE(server.requests[1], "POST /form HTTP/1.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 14\r\n"
                                 "Host: " +
                                     server.base() +
                                     "\r\n"
                                     "Connection: close\r\n"
                                     "Cookie: sid=42\r\n"
                                     "Accept: */*\r\n"
                                     "Accept-Encoding: gzip, deflate\r\n"
                                     "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n"
                                     "\r\n"
                                     "w=hola%20mundo");
    QCOMPARE(rec.document, std::string("posted"));
  }

  // The follow-up goes to another port, so it needs a new connection, and it still carries k=v
  // with Host naming the new port.
  void followUpOnAnotherPortOpensANewConnection() {
    ScriptedServer first, second;
    first.addReply(ScriptedServer::whole(ok("c", "Set-Cookie: k=v\r\n"), false));
    second.addReply(ScriptedServer::whole(ok("elsewhere")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(first.base() + "/c"), s(second.base() + "/p"), false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(first.requests.size(), 1);
    QCOMPARE(second.requests.value(0), get("/p", second.base(), false, "k=v"));
    QCOMPARE(rec.document, std::string("elsewhere"));
  }

  // With neither Content-Length nor chunking, the body ends only at the close. The second piece
  // waits 1500 ms, and the check after 300 ms shows that the first part was not delivered early.
  void responseWithoutLengthEndsWithTheClose() {
    ScriptedServer server;
    ScriptedServer::Reply reply;
    reply.pieces = {{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\nfirst part ", 0},
                    {"second part", 1500}};
    server.addReply(reply);
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/"), "", false, "", "", "");
    QTRY_VERIFY(rec.events.contains(QStringLiteral("status:Receiving response")));
    QTest::qWait(300);
    QCOMPARE(rec.documents, 0);
    QTRY_VERIFY(rec.finished());
    QCOMPARE(rec.document, std::string("first part second part"));
  }

  // A 401 with a Basic challenge still delivers its body, and the authorization warning must be
  // the last event, coming after the document.
  void basicChallengeShowsTheMessageAfterThePage() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole("HTTP/1.1 401 Unauthorized\r\n"
                                          "WWW-Authenticate: Basic realm=\"dict\"\r\n"
                                          "Content-Length: 6\r\n\r\ndenied"));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/private"), "", false, "", "", "");
    QTRY_VERIFY(rec.events.last().startsWith(QStringLiteral("auth:")));
    QCOMPARE(rec.document, std::string("denied"));
    const qsizetype doc = rec.events.indexOf(QStringLiteral("document"));
    QVERIFY(doc >= 0);
    QCOMPARE(
        rec.events.mid(doc + 1),
        QStringList{QStringLiteral(
            "auth:You must provide user name and password to retrieve the resource by that URL.")});
  }

  // Sends 3000 repeated bytes, gzipped, in 10-byte chunks, one byte per read, so chunk sizes,
  // CRLFs and the gzip stream are all split across reads. The wait is longer because byte-wise
  // delivery is slow.
  void chunkedThenGzipOneByteAtATime() {
    const QByteArray html = "<html><body>" + QByteArray(3000, 'w') + "</body></html>";
    ScriptedServer server;
    server.addReply(ScriptedServer::bytewise("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                             "Content-Encoding: gzip\r\n\r\n" +
                                             chunked(gzip(html), 10)));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/z"), "", false, "", "", "");
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished(), 20000);
    QCOMPARE(rec.document, s(html));
  }

  // A 10-byte body sent byte by byte gives progress in steps of the known length; 50 must appear,
  // and the last value must be 100. Repeated values are removed before the check.
  void progressFollowsTheLength() {
    ScriptedServer server;
    server.addReply(ScriptedServer::bytewise(ok("0123456789")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/p"), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QStringList progress = rec.events.filter(QStringLiteral("progress:"));
    progress.removeDuplicates();
    QCOMPARE(progress.last(), QStringLiteral("progress:100"));
    QVERIFY(progress.contains(QStringLiteral("progress:50")));
  }

  // Only a utf-8 charset, written in either case, adds the marker.
  void utf8Declaration_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("marked");
    QTest::newRow("declared") << QByteArray("text/html; charset=utf-8") << true;
    QTest::newRow("declared in upper case") << QByteArray("text/html; charset=UTF-8") << true;
    QTest::newRow("other charset") << QByteArray("text/html; charset=iso-8859-1") << false;
    QTest::newRow("none") << QByteArray("text/html") << false;
  }

  void utf8Declaration() {
    QFETCH(QByteArray, contentType);
    QFETCH(bool, marked);
    const QByteArray body = "caf\xC3\xA9 \xE2\x82\xAC";
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(ok(body, "Content-Type: " + contentType + "\r\n")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/u"), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    // kUtf8Marker is appended after the body; the body bytes stay as they were.
    QCOMPARE(rec.document, s(body) + (marked ? std::string(HttpDecoding::kUtf8Marker) : ""));
    if (marked) {
      // What the page processing makes of it.
      QVERIFY(cp1252::decodeUtf8(rec.document) == U"caf\u00E9 \u20AC<Meta charset=utf-8>");
    }
  }

  // timeoutMs of 300 is the stall limit. A silent server must end in an error no sooner than about
  // 250 ms, with no document and with Busy false afterwards.
  void silentServerEndsAfterTheStallLimit() {
    ScriptedServer server;
    ScriptedServer::Reply silent;
    silent.silent = true;
    server.addReply(silent);
    WinetConfig config;
    config.timeoutMs = 300;
    clsWinet winet(config);
    Recorder rec;
    rec.attach(winet);
    QElapsedTimer clock;
    clock.start();
    winet.OpenURL(s(server.base() + "/slow"), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QVERIFY2(rec.error.startsWith(QStringLiteral("No answer from 127.0.0.1")),
             qPrintable(rec.error));
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(rec.documents, 0);
    QVERIFY(!winet.Busy());
  }

  // A 5000-byte body against a limit of 1000 must fail with an error containing "larger" and no
  // document.
  void oversizedResponseIsRefused() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole(ok(QByteArray(5000, 'x'))));
    WinetConfig config = quickConfig();
    config.maxResponseBytes = 1000;
    clsWinet winet(config);
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/big"), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QVERIFY2(rec.error.contains(QStringLiteral("larger")), qPrintable(rec.error));
    QCOMPARE(rec.documents, 0);
  }

  void failuresComeAsConnectionErrors_data() {
    QTest::addColumn<QByteArray>("reply"); // empty: nobody listens
    QTest::addColumn<QString>("url");      // "%1" is the server address
    QTest::addColumn<QString>("expected");
    // Uses a port that was probed free and then released, so nothing listens on it.
    QTest::newRow("refused") << QByteArray() << QStringLiteral("%1/x") << QStringLiteral("refused");
    // The ftp scheme is refused before any connection is made.
    QTest::newRow("other scheme") << QByteArray() << QStringLiteral("ftp://%1/x")
                                  << QStringLiteral("Unsupported address scheme: ftp");
    QTest::newRow("redirect without an address")
        << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n") << QStringLiteral("%1/x")
        << QStringLiteral("redirect without a new address");
    // Location /loop points back to the same address, so only the client's redirect limit can end
    // it.
    QTest::newRow("redirect to itself")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n")
        << QStringLiteral("%1/loop") << QStringLiteral("Too many redirects");
    // An empty but non-null reply: the server accepts the connection and closes it without sending
    // bytes. isNull tells this row apart from those where nobody listens.
    QTest::newRow("closed without answer")
        << QByteArray("") << QStringLiteral("%1/x") << QStringLiteral("without answering");
  }

  void failuresComeAsConnectionErrors() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, url);
    QFETCH(QString, expected);
    ScriptedServer server;
    QByteArray address = server.base();
    if (reply.isNull()) {
      // A port nobody listens on: take a free one and let it go.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      address = "127.0.0.1:" + QByteArray::number(probe.serverPort());
      probe.close();
    } else {
      // Queues 30 copies, so a redirect loop never runs out of replies before the client's own
      // limit is reached.
      for (int i = 0; i < 30; ++i)
        server.addReply(ScriptedServer::whole(reply));
    }
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(url.arg(QString::fromLatin1(address)).toStdString(), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QVERIFY2(rec.error.contains(expected, Qt::CaseInsensitive), qPrintable(rec.error));
    QCOMPARE(rec.documents, 0);
    QVERIFY(!winet.Busy());
  }

  // Servers that keep a response going for ever: each is stopped by a limit of the client
  // and ends through ConnectionError.
  void endlessResponsesAreStopped_data() {
    QTest::addColumn<QByteArray>("head");  // written first
    QTest::addColumn<QByteArray>("piece"); // then written again and again
    QTest::addColumn<int>("pauseMs");      // before each piece
    QTest::addColumn<QString>("expected");
    // One byte every 100 ms is never silent for the Timeout of 1.5 s, and the whole body
    // would take more than eight minutes.
    QTest::newRow("a byte now and then")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n") << QByteArray("x") << 100
        << QStringLiteral("did not arrive within 6 seconds");
    // Repeats 100 Continue every 20 ms with no final answer; the error must mention interim
    // answers.
    QTest::newRow("endless 100 Continue")
        << QByteArray() << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << 20
        << QStringLiteral("interim answers");
    // A few interim answers of 3 kB pass the limit of 20 000 bytes, though none of them is
    // kept.
    QTest::newRow("interim answers beyond the size limit")
        << QByteArray()
        << "HTTP/1.1 103 Early Hints\r\nLink: <" + QByteArray(3000, 'l') + ">; rel=preload\r\n\r\n"
        << 20 << QStringLiteral("larger than");
  }

  // With 5000 pieces and close false, the server never ends the reply itself, so only the client's
  // limits stop the request. The 6 seconds in the first row's expected error is four times 1500
  // ms.
  void endlessResponsesAreStopped() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, piece);
    QFETCH(int, pauseMs);
    QFETCH(QString, expected);
    ScriptedServer server;
    ScriptedServer::Reply reply;
    if (!head.isEmpty())
      reply.pieces << ScriptedServer::Piece{head, 0};
    for (int i = 0; i < 5000; ++i)
      reply.pieces << ScriptedServer::Piece{piece, pauseMs};
    reply.close = false;
    server.addReply(reply);
    WinetConfig config;
    config.timeoutMs = 1500; // the whole request may take four times as long
    config.maxResponseBytes = 20000;
    clsWinet winet(config);
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/endless"), "", false, "", "", "");
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished(), 60000);
    QVERIFY2(rec.error.contains(expected), qPrintable(rec.error));
    QCOMPARE(rec.documents, 0);
    QVERIFY(!winet.Busy());
  }

  // A response the server closes before its framing says it is whole is a failure, never the
  // page, whether it comes in one piece or a byte at a time.
  void responseCutShortIsAConnectionError_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<QString>("expected");
    // inHeader ends inside a header line, and inBody promises 100 bytes but sends 40, which the
    // expected error names.
    const QByteArray inHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/ht";
    const QByteArray inBody =
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(40, 'b');
    const QString header = QStringLiteral("in the middle of the answer's header");
    const QString body = QStringLiteral("after 40 of the 100 bytes");
    QTest::newRow("closed in the header") << inHeader << false << header;
    QTest::newRow("closed in the header, byte by byte") << inHeader << true << header;
    QTest::newRow("closed in the status line") << QByteArray("HTTP/1.1 2") << false << header;
    QTest::newRow("body cut short") << inBody << false << body;
    QTest::newRow("body cut short, byte by byte") << inBody << true << body;
  }

  void responseCutShortIsAConnectionError() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, oneByte);
    QFETCH(QString, expected);
    ScriptedServer server;
    server.addReply(oneByte ? ScriptedServer::bytewise(reply) : ScriptedServer::whole(reply));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(server.base() + "/cut"), "", false, "", "", "");
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished(), 20000);
    QVERIFY2(rec.error.contains(expected), qPrintable(rec.error));
    QCOMPARE(rec.documents, 0);
    QVERIFY(!winet.Busy());
  }

  // The second OpenURL waits until the slow server has the first request, so the first one is
  // really running. Only the second request's document arrives, and the abandoned one reports no
  // error.
  void newRequestAbandonsTheRunningOne() {
    ScriptedServer slow, fast;
    ScriptedServer::Reply silent;
    silent.silent = true;
    slow.addReply(silent);
    fast.addReply(ScriptedServer::whole(ok("second")));
    clsWinet winet(quickConfig());
    Recorder rec;
    rec.attach(winet);
    winet.OpenURL(s(slow.base() + "/first"), "", false, "", "", "");
    QTRY_COMPARE(slow.requests.size(), 1);
    winet.OpenURL(s(fast.base() + "/second"), "", false, "", "", "");
    QTRY_VERIFY(rec.finished());
    QCOMPARE(rec.document, std::string("second"));
    QCOMPARE(rec.error, QString());
  }
};

QTEST_MAIN(tst_clsWinet)
#include "tst_clsWinet.moc"
