#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QTcpServer>
#include <QTcpSocket>

#include "dictclient/clsDictClient.h"
#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "tstsupport_ScriptedServer.h"

// The client's configuration from "vocalink.ini" (program folder, then the
// user's config folder, which wins) and from the environment's proxy.
class tst_ProxyConfig final : public QObject {
  Q_OBJECT

private:
  void write(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

  ProxyConfig::IniFiles files() const {
    return {m_dir.filePath(QStringLiteral("program/vocalink.ini")),
            m_dir.filePath(QStringLiteral("config/Vocalink/vocalink.ini"))};
  }

  static QProcessEnvironment environment(const QList<std::pair<QString, QString>> &values) {
    QProcessEnvironment env;
    for (const auto &[k, v] : values)
      env.insert(k, v);
    return env;
  }

private slots:
  void init() {
    QFile::remove(files().programFile);
    QFile::remove(files().userFile);
  }

  void iniValuesUserFileWins() {
    write(files().programFile, "; shipped with the program\r\n[General]\r\nProxyServer = "
                               "shipped:8080\r\nCaFile=\"/etc/company ca.pem\"\r\n"
                               "[Other]\r\nTimeout=99\r\n");
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("ProxyServer"), files()),
             QStringLiteral("shipped:8080"));
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("cafile"), files()),
             QStringLiteral("/etc/company ca.pem"));
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("Timeout"), files()), QString());

    write(files().userFile, "[general]\nProxyServer=\n");
    // The user's empty value switches the shipped proxy off; other keys still
    // come from the program folder.
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("ProxyServer"), files()), QString());
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("CaFile"), files()),
             QStringLiteral("/etc/company ca.pem"));
    QCOMPARE(ProxyConfig::ReadIniValue(QStringLiteral("ProxyServer"), {}), QString());
  }

  void environmentStandsInForTheSystemSetting() {
    const QString key =
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    const auto env = environment(
        {{QStringLiteral("http_proxy"), QStringLiteral("http://user:p%40ss@proxy.lan:3128/")}});
    QCOMPARE(ProxyConfig::ReadRegistryValue(key, QStringLiteral("ProxyServer"), env),
             QStringLiteral("proxy.lan:3128"));
    QCOMPARE(ProxyConfig::ReadRegistryValue(key, QStringLiteral("ProxyEnable"), env),
             QStringLiteral("1"));
    const auto upper = environment({{QStringLiteral("HTTP_PROXY"), QStringLiteral("up:81")}});
    QCOMPARE(ProxyConfig::ReadRegistryValue(key, QStringLiteral("ProxyServer"), upper),
             QStringLiteral("up:81"));
    const auto socks =
        environment({{QStringLiteral("http_proxy"), QStringLiteral("socks5://s:1")}});
    QCOMPARE(ProxyConfig::ReadRegistryValue(key, QStringLiteral("ProxyEnable"), socks), QString());
    QCOMPARE(ProxyConfig::ReadRegistryValue(key, QStringLiteral("ProxyServer"), {}), QString());

    const WinetConfig fromEnv = ProxyConfig::load(
        files(), environment({{QStringLiteral("http_proxy"),
                               QStringLiteral("http://user:p%40ss@proxy.lan:3128/")},
                              {QStringLiteral("no_proxy"), QStringLiteral("localhost,.lan")}}));
    QCOMPARE(fromEnv.proxy, std::string("proxy.lan:3128"));
    QCOMPARE(fromEnv.proxyUserName, std::string("user"));
    QCOMPARE(fromEnv.proxyPassword, std::string("p@ss"));
    QCOMPARE(fromEnv.noProxy, std::string("localhost,.lan"));
    QCOMPARE(fromEnv.timeoutMs, 30000);
    QVERIFY(fromEnv.caFile.isEmpty());
  }

  void iniBeatsEnvironmentAndSetsCaAndTimeout() {
    write(files().userFile, "[General]\nProxyServer=own:8000\nCaFile=/tmp/ca.pem\nTimeout=5\n");
    const WinetConfig c = ProxyConfig::load(
        files(), environment({{QStringLiteral("http_proxy"), QStringLiteral("env:1")}}));
    QCOMPARE(c.proxy, std::string("own:8000"));
    QCOMPARE(c.caFile, QStringLiteral("/tmp/ca.pem"));
    QCOMPARE(c.timeoutMs, 5000);
    write(files().userFile, "[General]\nTimeout=soon\n");
    QCOMPARE(ProxyConfig::load(files(), {}).timeoutMs, 30000);
    write(files().userFile, "[General]\nTimeout=0.5\n");
    QCOMPARE(ProxyConfig::load(files(), {}).timeoutMs, 500);
  }

  void userAgentComesFromTheIniFiles() {
    QCOMPARE(ProxyConfig::load(files(), {}).userAgent, std::string());
    write(files().programFile, "[General]\nUserAgent = Mozilla/5.0 (X11; Linux x86_64)  \n");
    QCOMPARE(ProxyConfig::load(files(), {}).userAgent,
             std::string("Mozilla/5.0 (X11; Linux x86_64)"));
    write(files().userFile, "[General]\nUserAgent=Mine/1.0\n");
    QCOMPARE(ProxyConfig::load(files(), {}).userAgent, std::string("Mine/1.0"));
  }

  void clientSplitsTheProxySetting() {
    const struct {
      const char *setting;
      const char *server;
      quint16 port;
    } cases[] = {{"proxy.lan:3128", "proxy.lan", 3128},
                 {"http://proxy.lan:8080/", "proxy.lan", 8080},
                 {"proxy.lan", "proxy.lan", 80},
                 {"[::1]:3128", "::1", 3128},
                 {"http://user:secret@[fe80::1]/", "fe80::1", 80}};
    for (const auto &c : cases) {
      WinetConfig config;
      config.proxy = c.setting;
      const clsWinet winet(config);
      QVERIFY(winet.UseProxy);
      QCOMPARE(winet.ProxyServer, std::string(c.server));
      QCOMPARE(winet.ProxyPort, c.port);
    }
    QVERIFY(!clsWinet(WinetConfig{}).UseProxy);
  }

  void noProxyHostsGoDirect() {
    ScriptedServer server;
    server.addReply(ScriptedServer::whole("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ndirect"));
    WinetConfig config;
    config.proxy = "127.0.0.1:1"; // nobody there
    config.noProxy = "example.org, 127.0.0.1";
    clsWinet winet(config);
    std::string document;
    connect(&winet, &clsWinet::DocumentReceived, this, [&](const std::string &d) { document = d; });
    winet.OpenURL(server.base().toStdString() + "/x", "", false, "", "", "");
    QTRY_COMPARE(document, std::string("direct"));
    QVERIFY(server.requests.value(0).startsWith("GET /x HTTP/1.1\r\n"));
  }

  // The proxy of vocalink.ini still lets the environment's no_proxy hosts go direct.
  void noProxyHoldsForTheIniProxy() {
    write(files().userFile, "[General]\nProxyServer=own:8000\n");
    const WinetConfig c = ProxyConfig::load(
        files(), environment({{QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,.lan")}}));
    QCOMPARE(c.proxy, std::string("own:8000"));
    QCOMPARE(c.noProxy, std::string("127.0.0.1,.lan"));
    QVERIFY(c.bypassesProxy("127.0.0.1"));
    write(files().userFile, "[General]\nProxyServer=own:8000\n");
    QCOMPARE(
        ProxyConfig::load(files(), environment({{QStringLiteral("NO_PROXY"), QStringLiteral("*")}}))
            .noProxy,
        std::string("*"));
  }

  // Both clients read the proxy setting by one rule: an IPv6 literal in brackets is a host,
  // and a port that is empty, not a number or out of range is refused with a message that
  // names the setting, rather than taken as port 80 or 0.
  void bothClientsReadTheProxyByOneRule_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("reaches"); // the proxy listening on ::1 is asked
    QTest::newRow("IPv6 literal") << "[::1]:%1" << true;
    QTest::newRow("IPv6 literal with scheme") << "http://[::1]:%1/" << true;
    QTest::newRow("empty port") << "[::1]:" << false;
    QTest::newRow("port not a number") << "[::1]:abc" << false;
    QTest::newRow("port out of range") << "[::1]:99999" << false;
    QTest::newRow("port zero") << "[::1]:0" << false;
    QTest::newRow("IPv4 empty port") << "127.0.0.1:" << false;
  }

  void bothClientsReadTheProxyByOneRule() {
    QFETCH(QString, setting);
    QFETCH(bool, reaches);
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHostIPv6, 0));
    QByteArray asked;
    connect(&proxy, &QTcpServer::newConnection, this, [&] {
      QTcpSocket *socket = proxy.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [&asked, socket] {
        asked += socket->readAll();
        socket->close();
      });
    });
    WinetConfig config;
    config.proxy = setting.contains(QStringLiteral("%1"))
                       ? setting.arg(proxy.serverPort()).toStdString()
                       : setting.toStdString();
    config.timeoutMs = 3000;

    clsWinet winet(config);
    QString webError;
    connect(&winet, &clsWinet::ConnectionError, this, [&](const QString &e) { webError = e; });
    winet.OpenURL("dict.example/q?w=casa", "", false, "", "", "");
    if (reaches) {
      QTRY_VERIFY(asked.startsWith("GET http://dict.example/q?w=casa HTTP/1.1\r\n"));
    } else {
      QTRY_VERIFY(!webError.isEmpty());
      QVERIFY2(webError.contains(QStringLiteral("proxy")) &&
                   webError.contains(QString::fromStdString(config.proxy)),
               qPrintable(webError));
    }

    asked.clear();
    clsDictClient dict(config);
    QString dictError;
    connect(&dict, &clsDictClient::LookupFailed, this, [&](const QString &e) { dictError = e; });
    dict.Lookup("dict://dict.example/wn", "house");
    if (reaches) {
      QTRY_VERIFY(asked.startsWith("CONNECT dict.example:2628 HTTP/1.1\r\n"));
    } else {
      QTRY_VERIFY(!dictError.isEmpty());
      QVERIFY2(dictError.contains(QStringLiteral("proxy")) &&
                   dictError.contains(QString::fromStdString(config.proxy)),
               qPrintable(dictError));
      QCOMPARE(webError, dictError);
    }
  }

private:
  QTemporaryDir m_dir;
};

QTEST_MAIN(tst_ProxyConfig)
#include "tst_ProxyConfig.moc"
