#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "FixtureProxy.h"
#include "catalogue/CatalogueServices.h"
#include "http/ProxyConfig.h"
#include "lookup/ProbeCommand.h"
#include "settings/LangStrings.h"

// The probe of the dictionaries: each one's test word looked up through the real HTTP client
// and a local proxy that serves fixture pages, and the status it reports.
class tst_Probe final : public QObject {
  Q_OBJECT

  static const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue(TEST_DATA_DIR "/probe-catalogue.ini");
    return load.Catalogue;
  }

  static const clsWebPageOptions &record(const std::string &key) {
    return *catalogue().Dictionaries.findKey(key);
  }

  static WinetConfig config(const FixtureProxy &proxy) {
    WinetConfig c;
    c.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    c.timeoutMs = 5000;
    return c;
  }

  static void routeAll(FixtureProxy &proxy) {
    proxy.route("works.example/def/home", {"probe-found.html"});
    proxy.route("misses.example/def/house", {"probe-notfound.html"});
    proxy.route("changed.example/def/home", {"probe-found.html"});
    proxy.breakOff("brokenoff.example/def/home",
                   "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<h");
  }

private slots:
  void initTestCase() {
    LangOffset = 1000;
    QVERIFY(catalogue().Dictionaries.findKey("ENCA6"));
  }

  void reportsWhatCameOfEachDictionary() {
    const struct {
      const char *key;
      ProbeCommand::ProbeStatus status;
      const char *text;
      const char *request; // the address asked, or none
    } cases[] = {
        {"ENCA1", ProbeCommand::ProbeStatus::Works, "works", "works.example/def/home"},
        // Without a test word of its own the record is probed with a common English word.
        {"ENCA2", ProbeCommand::ProbeStatus::NotFound, "not found", "misses.example/def/house"},
        {"ENCA3", ProbeCommand::ProbeStatus::NothingCutOut, "no definition cut out",
         "changed.example/def/home"},
        {"ENCA4", ProbeCommand::ProbeStatus::Unavailable, "unavailable", nullptr},
        {"ENCA5", ProbeCommand::ProbeStatus::NoAddress, "no address", nullptr},
        {"ENCA6", ProbeCommand::ProbeStatus::ConnectionError,
         "connection error: ", "brokenoff.example/def/home"},
    };
    for (const auto &c : cases) {
      FixtureProxy proxy;
      routeAll(proxy);
      const ProbeCommand::ProbeResult result = ProbeCommand::Probe(record(c.key), config(proxy));
      QVERIFY2(result.Status == c.status, c.key);
      const std::string text = ProbeCommand::StatusText(result);
      QVERIFY2(text.starts_with(c.text), (std::string(c.key) + ": " + text).c_str());
      if (c.request) {
        QVERIFY2(!proxy.requests.isEmpty(), c.key);
        QCOMPARE(proxy.requests.front().url, QByteArray(c.request));
      } else {
        QVERIFY2(proxy.requests.isEmpty(), c.key);
      }
    }
  }

  void connectionErrorSaysWhy() {
    FixtureProxy proxy;
    routeAll(proxy);
    const ProbeCommand::ProbeResult result = ProbeCommand::Probe(record("ENCA6"), config(proxy));
    QVERIFY(!result.Detail.empty());
    QCOMPARE(ProbeCommand::StatusText(result), "connection error: " + result.Detail);
  }

  // The command, run as its own process with the dictionaries in the user's catalogue.
  void commandPrintsALinePerDictionaryAndFailsUnlessAllWork() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Vocalink")));
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/probe-catalogue.ini"),
                        home.filePath(QStringLiteral("Vocalink/catalogue.ini"))));
    FixtureProxy proxy;
    routeAll(proxy);
    const auto probe = [&](const QStringList &codes, QStringList &lines) {
      QProcess process;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
      env.insert(QStringLiteral("http_proxy"), proxy.proxyVariable());
      env.remove(QStringLiteral("no_proxy"));
      env.remove(QStringLiteral("NO_PROXY"));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
      process.setProcessEnvironment(env);
      process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
                    QStringList{QStringLiteral("--probe")} + codes);
      // The proxy answers in this process: let its events run while waiting.
      if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
      }
      lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
      lines.removeAll(QString());
      return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QStringList lines;
    QCOMPARE(probe({QStringLiteral("ENCA1"), QStringLiteral("141")}, lines), 1);
    QCOMPARE(lines, QStringList({QStringLiteral("140 ENCA1 Works: works"),
                                 QStringLiteral("141 ENCA2 Misses: not found")}));
    QCOMPARE(probe({QStringLiteral("ENCA4"), QStringLiteral("ENCA5")}, lines), 1);
    QCOMPARE(lines, QStringList({QStringLiteral("143 ENCA4 Gone: unavailable"),
                                 QStringLiteral("144 ENCA5 Nowhere: no address")}));
    QCOMPARE(probe({QStringLiteral("140")}, lines), 0);
    QCOMPARE(lines, QStringList({QStringLiteral("140 ENCA1 Works: works")}));
    QCOMPARE(probe({QStringLiteral("ENCA9")}, lines), 3);
    QVERIFY(lines.isEmpty());
  }
};

QTEST_MAIN(tst_Probe)
#include "tst_Probe.moc"
