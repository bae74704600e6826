/*
 * Tests the dictionary probe. ProbeCommand::Probe looks up each record of a test catalogue through
 * a FixtureProxy that serves fixture pages, and the test checks the status, the text StatusText
 * gives for it, and which address reached the proxy. ProbeAll is run twice: against a local server
 * that never answers, to check how many probes run at once, the bound on the whole run and
 * progress reporting; and against the fixture proxy, to check result order and counts. The last
 * test starts the built program with --probe as a child process and checks its output lines and
 * exit codes. Each test builds its own proxy and calls routeAll before probing.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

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
    // The function-local static loads the catalogue once, on the first call, and every test shares
    // it, so the references record() hands out stay valid for the whole run.
    static const CatalogueLoad load = LoadCatalogue(TEST_DATA_DIR "/probe-catalogue.ini");
    return load.Catalogue;
  }

  static const clsWebPageOptions &record(const std::string &key) {
    // findKey's result is dereferenced without a check, so the key must be in probe-catalogue.ini.
    return *catalogue().Dictionaries.findKey(key);
  }

  static WinetConfig config(const FixtureProxy &proxy) {
    WinetConfig c;
    c.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    c.timeoutMs = 5000;
    return c;
  }

  static void routeAll(FixtureProxy &proxy) {
    // The works and changed hosts serve the same found page, so any difference between Works and
    // NothingCutOut comes from the ENCA1 and ENCA3 records, not from the page.
    proxy.route("works.example/def/home", {"probe-found.html"});
    proxy.route("misses.example/def/house", {"probe-notfound.html"});
    proxy.route("changed.example/def/home", {"probe-found.html"});
    // The answer promises 500 bytes of body and sends two, which the probe must report as a
    // connection error.
    proxy.breakOff("brokenoff.example/def/home",
                   "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<h");
  }

private slots:
  void initTestCase() {
    LangOffset = 1000;
    // Fails early if the catalogue file did not load, instead of record() dereferencing a missing
    // key later.
    QVERIFY(catalogue().Dictionaries.findKey("ENCA6"));
  }

  void reportsWhatCameOfEachDictionary() {
    // The fields are: the key, the expected status, a prefix its text must start with, and the one
    // URL the proxy must see first. The URL is nullptr for the three statuses reached without any
    // request.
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
        // An offline dictionary whose files are not on this computer.
        {"ENCA7", ProbeCommand::ProbeStatus::NotInstalled, "not installed", nullptr},
    };
    for (const auto &c : cases) {
      // A fresh proxy for each row keeps proxy.requests limited to that row's requests.
      FixtureProxy proxy;
      routeAll(proxy);
      const ProbeCommand::ProbeResult result = ProbeCommand::Probe(record(c.key), config(proxy));
      QVERIFY2(result.Status == c.status, c.key);
      const std::string text = ProbeCommand::StatusText(result);
      // The text is matched as a prefix because the connection-error text goes on with a detail.
      QVERIFY2(text.starts_with(c.text), (std::string(c.key) + ": " + text).c_str());
      if (c.request) {
        QVERIFY2(!proxy.requests.isEmpty(), c.key);
        // Only the first request is compared.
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
    // The connection-error text is the fixed prefix followed by Detail.
    QCOMPARE(ProbeCommand::StatusText(result), "connection error: " + result.Detail);
  }

  // Behind a proxy that never answers, a few dictionaries are asked at once and the whole run
  // ends at its own bound, long before the requests' timeout.
  void probesAFewAtOnceWithinTheWholeRunsBound() {
    // The server accepts connections but never writes, so every probe sent to it waits until
    // something stops it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> accepted;
    int open = 0;
    int mostOpen = 0;
    // open counts the connections held at this moment; mostOpen keeps the highest value it
    // reached.
    connect(&silent, &QTcpServer::newConnection, this, [&] {
      while (QTcpSocket *socket = silent.nextPendingConnection()) {
        // The unique_ptr owns each accepted socket, which keeps the server side open until the
        // test ends.
        accepted.emplace_back(socket);
        mostOpen = std::max(mostOpen, ++open);
        connect(socket, &QTcpSocket::disconnected, this, [&open] { --open; });
      }
    });
    // Seven records with keys ENCA1 to ENCA7, all pointing at hosts behind the silent server.
    std::vector<clsWebPageOptions> owned(7);
    std::vector<const clsWebPageOptions *> records;
    for (std::size_t i = 0; i < owned.size(); ++i) {
      owned[i].Key = "ENCA" + std::to_string(i + 1);
      owned[i].Title = "Silent " + std::to_string(i + 1);
      owned[i].WebPage = "silent" + std::to_string(i + 1) + ".example/def/";
      records.push_back(&owned[i]);
    }
    // This is index 5, key ENCA6.
    owned[5].Unavailable = true; // not asked: its result comes at once, without a turn
    WinetConfig c;
    c.proxy = "127.0.0.1:" + std::to_string(silent.serverPort());
    // The 120000 ms request timeout is far above the 1500 ms bound passed to ProbeAll, so any
    // OutOfTime result must come from that bound.
    c.timeoutMs = 120000;
    std::vector<int> progress;
    // ProbeAll takes the records, the config, the bound on the whole run in ms, and a callback
    // that receives the running count of finished probes.
    const std::vector<ProbeCommand::ProbeResult> results = ProbeCommand::ProbeAll(
        records, c, 1500, [&progress](int done) { progress.push_back(done); });
    QCOMPARE(results.size(), records.size());
    for (std::size_t i = 0; i < results.size(); ++i)
      QVERIFY2(results[i].Status == (i == 5 ? ProbeCommand::ProbeStatus::Unavailable
                                            : ProbeCommand::ProbeStatus::OutOfTime),
               owned[i].Key.c_str());
    // No probe ever ends against the silent server, so no more than kProbesAtOnce probes connect:
    // the highest number open at once and the total number accepted both equal it.
    QCOMPARE(mostOpen, ProbeCommand::kProbesAtOnce);
    QCOMPARE(int(accepted.size()), ProbeCommand::kProbesAtOnce);
    // Only the unavailable record finishes before the bound; the ones stopped by the bound report
    // no progress.
    QCOMPARE(progress, std::vector<int>{1}); // the one not asked
    // The out-of-time text is language string 589.
    QCOMPARE(ProbeCommand::StatusText(results[0]), LoadLangString(589));
    // The bound ProbeAll derives from a config alone is twice that config's deadlineMs().
    QCOMPARE(ProbeCommand::WholeRunMs(c), 2 * c.deadlineMs());
  }

  // Answers come back as the servers give them; each is counted as it comes.
  void probesReportProgressAsTheyEnd() {
    FixtureProxy proxy;
    routeAll(proxy);
    std::vector<const clsWebPageOptions *> records;
    for (const char *key : {"ENCA1", "ENCA2", "ENCA3", "ENCA4", "ENCA5", "ENCA6", "ENCA7"})
      records.push_back(&record(key));
    std::vector<int> progress;
    // The 60000 ms bound leaves every probe time to end on its own.
    const std::vector<ProbeCommand::ProbeResult> results = ProbeCommand::ProbeAll(
        records, config(proxy), 60000, [&progress](int done) { progress.push_back(done); });
    const ProbeCommand::ProbeStatus wanted[] = {
        ProbeCommand::ProbeStatus::Works,         ProbeCommand::ProbeStatus::NotFound,
        ProbeCommand::ProbeStatus::NothingCutOut, ProbeCommand::ProbeStatus::Unavailable,
        ProbeCommand::ProbeStatus::NoAddress,     ProbeCommand::ProbeStatus::ConnectionError,
        ProbeCommand::ProbeStatus::NotInstalled};
    QCOMPARE(results.size(), std::size(wanted));
    // Results follow the order of the records, whatever order the answers arrive in.
    for (std::size_t i = 0; i < results.size(); ++i)
      QVERIFY2(results[i].Status == wanted[i], records[i]->Key.c_str());
    // The callback is called once per record, with counts 1 to 7 in turn.
    QCOMPARE(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  }

  // The command, run as its own process with the dictionaries in the user's catalogue.
  void commandPrintsALinePerDictionaryAndFailsUnlessAllWork() {
    // The temporary directory stands in as the config home: the catalogue is copied to
    // Vocalink/catalogue.ini inside it, and XDG_CONFIG_HOME points there.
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
      // http_proxy sends the child's requests to this process's proxy. Both no_proxy spellings are
      // removed so no host is excluded from the proxy.
      env.insert(QStringLiteral("http_proxy"), proxy.proxyVariable());
      env.remove(QStringLiteral("no_proxy"));
      env.remove(QStringLiteral("NO_PROXY"));
      // A QGuiApplication cannot start on an unknown platform, so the probe must work without one.
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
      process.setProcessEnvironment(env);
      process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
                    QStringList{QStringLiteral("--probe")} + codes);
      // The proxy answers in this process: let its events run while waiting.
      if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        // -1 marks a hang or crash, apart from any exit code the program returns.
        return -1;
      }
      lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
      // Drops empty entries, such as the one after the final newline.
      lines.removeAll(QString());
      return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QStringList lines;
    // Codes may be keys or numbers: 141 names ENCA2. Each line reads number, key, title and status
    // text. The exit code is 1 because one dictionary did not work.
    QCOMPARE(probe({QStringLiteral("ENCA1"), QStringLiteral("141")}, lines), 1);
    QCOMPARE(lines, QStringList({QStringLiteral("140 ENCA1 Works: works"),
                                 QStringLiteral("141 ENCA2 Misses: not found")}));
    QCOMPARE(probe({QStringLiteral("ENCA4"), QStringLiteral("ENCA5")}, lines), 1);
    QCOMPARE(lines, QStringList({QStringLiteral("143 ENCA4 Gone: unavailable"),
                                 QStringLiteral("144 ENCA5 Nowhere: no address")}));
    QCOMPARE(probe({QStringLiteral("ENCA7")}, lines), 1);
    QCOMPARE(lines, QStringList({QStringLiteral("146 ENCA7 Missing: not installed")}));
    // The exit code is 0 only when every dictionary asked for works.
    QCOMPARE(probe({QStringLiteral("140")}, lines), 0);
    QCOMPARE(lines, QStringList({QStringLiteral("140 ENCA1 Works: works")}));
    // An unknown key gives exit code 3 and no output.
    QCOMPARE(probe({QStringLiteral("ENCA9")}, lines), 3);
    QVERIFY(lines.isEmpty());
  }
};

QTEST_MAIN(tst_Probe)
#include "tst_Probe.moc"
