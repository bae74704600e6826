/*
 * Runs the built vocalink program as a child process. It checks that, when a dictionary's search
 * page reports no entry, the program requests the link on that page from the same host and port as
 * the search page and prints the linked definition. The test writes a one-dictionary catalogue
 * into a temporary configuration and points the child's http_proxy at PageProxy. It then waits for
 * the child while the event loop lets PageProxy answer. PageProxy records every request, so the
 * test can check how many were made and which address came second.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A web proxy on 127.0.0.1 that answers from pages held in memory, chosen by
// the requested address without "http://"; any other address gets a 404.
// Every requested address is kept.
class PageProxy {
public:
  struct Request {
    QByteArray url; // address without the scheme
  };

  // Port 0 lets the system choose a free port, which proxyVariable reads back. The server is the
  // connection's context, so the handler goes away with it.
  PageProxy() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
  }

  QString proxyVariable() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
  }
  void route(const QByteArray &url, const QByteArray &page) { m_pages[url] = page; }

  QList<Request> requests;

private:
  // Sockets are parented to the server so they are deleted with it. Each socket gets its own
  // buffer, shared by the handler's copies, so a request split over several reads is put back
  // together.
  void accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
      socket->setParent(&m_server);
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        serve(socket, *buffer);
      });
    }
  }

  void serve(QTcpSocket *socket, QByteArray &buffer) {
    // Handles every complete header block in the buffer, so two requests that arrive in one read
    // both get answers; an incomplete block waits for the next read.
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      buffer.remove(0, end + 4);
      Request r;
      r.url = lines.value(0).split(' ').value(1);
      if (r.url.startsWith("http://"))
        r.url = r.url.mid(7);
      requests << r;
      const bool known = m_pages.contains(r.url);
      const QByteArray page = known ? m_pages[r.url] : QByteArray("<html>no such page</html>");
      // Content-Length marks where the page ends, so the client need not wait for the connection
      // to close.
      socket->write(QByteArray("HTTP/1.1 ") + (known ? "200 OK" : "404 Not Found") +
                    "\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(page.size()) + "\r\n\r\n" + page);
    }
  }

  QTcpServer m_server;
  QMap<QByteArray, QByteArray> m_pages;
};

} // namespace

// "vocalink --lookup" following the link of a not-found page, with the
// dictionary's page address written with and without its scheme: the link
// is requested from the dictionary's own host and port.
class tst_LinkFollowProcess final : public QObject {
  Q_OBJECT

  struct Run {
    // The -1 remains when the catalogue cannot be written and the child never runs.
    int exitCode = -1;
    QString out;
  };

  Run lookup(const QString &webPage, PageProxy &proxy) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Vocalink"));
    // The catalogue defines one dictionary. A not-found page is recognised by "No entry for", a
    // definition is the rest of the line after "Definition: ", and links to follow begin with
    // "define.asp?key=".
    QFile catalogue(config + QStringLiteral("/Vocalink/catalogue.ini"));
    if (!catalogue.open(QIODevice::WriteOnly))
      return {};
    // 013 is the fourth Spanish-English dictionary.
    catalogue.write("[ESEN4]\n"
                    "WebPage = \"" +
                    webPage.toUtf8() +
                    "\"\n"
                    "Title = \"Links\"\n"
                    "RegExpWordNotFound = \"No entry for\"\n"
                    "RegExpFind = \"Definition: ([^\\r\\n]+)\"\n"
                    "HRef = \"define.asp\\?key=\"\n");
    catalogue.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing the XDG directories into the temporary home keeps the child away from the user's
    // own configuration, data and state.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("http_proxy"), proxy.proxyVariable());
    // Both spellings of no_proxy are removed so that no host bypasses PageProxy.
    environment.remove(QStringLiteral("no_proxy"));
    environment.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(environment);
    // The spy exists before start, so even a quick exit is caught.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
                  {QStringLiteral("--lookup"), QStringLiteral("casita"), QStringLiteral("--dict"),
                   QStringLiteral("013")});
    // The proxy answers from this event loop while the program runs.
    if (!finished.wait(30000))
      process.kill();
    // The temporary home is removed when lookup returns, after the child has ended.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
  }

private slots:
  void notFoundPageFollowsItsLinkOnTheDictionaryHost_data() {
    QTest::addColumn<QString>("webPage");
    QTest::addColumn<QByteArray>("site");
    // In this row the site key keeps the port, so the followed link must go to that same port.
    QTest::newRow("address with scheme and port")
        << QStringLiteral("http://dict.example:8080/results.asp?searchword=")
        << QByteArray("dict.example:8080");
    QTest::newRow("address without scheme")
        << QStringLiteral("dict.example/results.asp?searchword=") << QByteArray("dict.example");
  }
  void notFoundPageFollowsItsLinkOnTheDictionaryHost() {
    QFETCH(QString, webPage);
    QFETCH(QByteArray, site);
    PageProxy proxy;
    proxy.route(site + "/results.asp?searchword=casita",
                "<html><body><p>No entry for casita.</p>"
                "<p>Did you mean <a href=\"define.asp?key=13\">casa</a>?</p></body></html>");
    proxy.route(site + "/define.asp?key=13",
                "<html><body><p>Definition: casa, a house</p></body></html>");

    const Run r = lookup(webPage, proxy);
    // Exactly two requests are expected: the search page for the word, then the linked page
    // resolved against the row's site.
    QCOMPARE(proxy.requests.size(), 2);
    QCOMPARE(proxy.requests[1].url, site + "/define.asp?key=13");
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("casa, a house")), qPrintable(r.out));
  }
};

// QTEST_MAIN supplies the application and the event loop that the wait and PageProxy depend on.
// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_LinkFollowProcess)
#include "tst_LinkFollowProcess.moc"
