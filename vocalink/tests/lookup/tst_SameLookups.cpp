/*
 * Runs each lookup case twice: once through LookupCommands::RunLookup, and once through a frmMain
 * served by LookupClients. Both runs go through a FixtureProxy on loopback and a small offline
 * dictionary written under a temporary home. They share one WinetConfig and one proxy, so the
 * proxy's request log is counted after the headless run and again at the end, and the window must
 * have made as many requests. The definition and alternatives are compared as readable text. The
 * window's lookupEnded value is mapped to the command line's exit codes, so both ends are checked
 * against one expected code.
 */
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "FixtureProxy.h"
#include "LookupTestSupport.h"
#include "MiniDictd.h"
#include "catalogue/CatalogueServices.h"
#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupClients.h"
#include "lookup/LookupCommands.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

namespace {

const CatalogueData &TestCatalogue() {
  // Loaded once, on the first call, and shared by every row. Both runs look their records up in
  // it.
  static const CatalogueLoad load = LoadCatalogue(TEST_DATA_DIR "/e2e-catalogue.ini");
  return load.Catalogue;
}

// Pane text compared as the user reads it: runs of blanks and line ends count as one.
QString readable(const QString &text) {
  // simplified trims both ends and turns every run of whitespace into one space, so "a\n  b "
  // reads "a b".
  return text.simplified();
}

int exitCodeOf(LookupEnd end) {
  switch (end) {
  case LookupEnd::DefinitionShown: return LookupCommands::DefinitionShown;
  case LookupEnd::NotFoundShown: return LookupCommands::NotFoundShown;
  case LookupEnd::ConnectionFailed: return LookupCommands::ConnectionFailed;
  // A lookup that never starts counts as the command line's usage error.
  case LookupEnd::NotAsked: return LookupCommands::UsageError;
  }
  // Reached only for a value outside the listed ends; it then matches no expected code.
  return -1;
}

// One route of the fixture proxy: the address, the pages it answers with in turn and the
// form body it answers to.
struct Route {
  QByteArray url;
  QStringList files;
  // Empty for a plain request; otherwise the form body the route answers to.
  QByteArray body;
};

} // namespace

// Lets a QList<Route> travel in a QTest data column.
Q_DECLARE_METATYPE(QList<Route>)

// The window and the command line's lookup run the same lookups, through the real HTTP client
// on loopback and the real offline reader, and must show the same definition and alternatives
// and end the same way.
class tst_SameLookups final : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;

private slots:
  void initTestCase() {
    LangOffset = 1000;
    QVERIFY(m_home.isValid());
    // The offline dictionaries of both come from the user's data folder.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    const QString folder = m_home.filePath(QStringLiteral("data/vocalink/dictd"));
    QVERIFY(QDir().mkpath(folder));
    // Writes the dictionary with key wn, in which the offline rows look their words up.
    MiniDictd::Write(folder.toStdString(), "wn", "WordNet (test)",
                     {{"house", "house\n    n 1: a dwelling; a {home}\n"},
                      {"home", "home\n    n 1: where one lives\n"},
                      {"housing", "housing\n    n 1: houses\n"}},
                     "https://wordnet.example/");
  }

  void sameOutcome_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<Route>>("routes");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");

    const QByteArray wordReference = "www.wordreference.example/es/en/translation.asp?spen=";
    const QByteArray espasa = "diccionarios.espasa.example/diccionarios/cgi/lee_diccionario.html";
    // Each row names a catalogue key and word, the proxy routes, whether connections are refused,
    // the expected end code, and a text the definition must contain.
    QTest::newRow("web found") << "ESEN2"
                               << "casa"
                               << QList<Route>{{wordReference + "casa", {"esen2-found.html"}, {}}}
                               << false << int(LookupCommands::DefinitionShown) << "house, home";
    QTest::newRow("web not found")
        << "ESES6"
        << "kasa" << QList<Route>{{espasa, {"eses6-notfound.html"}, "diccionario=1&busca=kasa"}}
        << false << int(LookupCommands::NotFoundShown) << "has not been found";
    // The miss offers one alternative, which is looked up in turn. Both pages answer not found, so
    // this row makes two requests per run.
    QTest::newRow("single alternative followed")
        << "ESEN2"
        << "casaa"
        << QList<Route>{{wordReference + "casaa", {"esen2-notfound.html"}, {}},
                        {wordReference + "casa", {"esen2-notfound-again.html"}, {}}}
        << false << int(LookupCommands::NotFoundShown) << "has not been found";
    QTest::newRow("offline found") << "ENEN7"
                                   << "house" << QList<Route>{} << false
                                   << int(LookupCommands::DefinitionShown) << "a dwelling";
    QTest::newRow("offline not found")
        << "ENEN7"
        << "hous" << QList<Route>{} << false << int(LookupCommands::NotFoundShown)
        << "has not been found";
    // No routes are needed here: the refused connection makes the lookup fail and offer the
    // offline dictionary instead.
    QTest::newRow("connection error offers offline")
        << "ENEN1"
        << "house" << QList<Route>{} << true << int(LookupCommands::ConnectionFailed)
        << "Connection error";
    QTest::newRow("unavailable") << "ENES5"
                                 << "house" << QList<Route>{} << false
                                 << int(LookupCommands::UsageError) << "no longer offers";
    QTest::newRow("no address") << "ESIT1"
                                << "casa" << QList<Route>{} << false
                                << int(LookupCommands::UsageError) << "no lookup address";
  }

  void sameOutcome() {
    QFETCH(QString, key);
    QFETCH(QString, word);
    QFETCH(QList<Route>, routes);
    QFETCH(bool, refused);
    QFETCH(int, code);
    QFETCH(QString, shown);

    FixtureProxy server;
    for (const Route &r : routes)
      server.route(r.url, r.files, r.body);
    QString proxy = server.proxyVariable();
    // The probe only borrows a free loopback port. It closes at the end of this block, so
    // connecting there is refused.
    if (refused) {
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      proxy = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    const WinetConfig config = FixtureProxy::ClientConfig(proxy);
    const clsWebPageOptions *record = TestCatalogue().Dictionaries.findKey(key.toStdString());
    QVERIFY(record);

    // The command line's lookup.
    ProcessTexts texts;
    texts.NotFound = LoadLangString(562);
    texts.AlternativesFound = LoadLangString(564);
    const LookupCommands::LookupResult headless = LookupCommands::RunLookup(
        *record, word, config, texts, LoadLangString(563), &TestCatalogue());
    // Taken before the window runs, since both runs log to the same proxy.
    const qsizetype headlessRequests = server.requests.size();

    // The window's.
    LookupClients clients(config, DictionaryLookup::ProgramLocator());
    frmMain window(TestCatalogue());
    clients.Serve(window.Session(), &window);
    window.SetMessageHandler([](const QString &) {});
    // The first four characters of the key are the language pair, e.g. "ESEN" from "ESEN2", which
    // is split below into "ES" and "EN".
    const std::string pair = record->Key.substr(0, 4);
    int index = 0;
    // The window selects a dictionary by its position in the pair's list, so the records before
    // this one are counted.
    for (const clsWebPageOptions &r : *TestCatalogue().Dictionaries.find(pair)) {
      if (r.Key == record->Key)
        break;
      ++index;
    }
    window.Load({pair.substr(0, 2), pair.substr(2, 2), index, false});
    QCOMPARE(window.CurrentDictionary(), record);
    QSignalSpy ended(&window, &frmMain::lookupEnded);
    window.cboWord()->setEditText(word);
    window.SearchWord();
    // Waits up to eight seconds for the end, then a little longer, so that a second lookupEnded
    // would show up in the count.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 8000);
    QTest::qWait(100);
    QCOMPARE(ended.size(), 1);

    const QString definition = readable(window.txtDefinition()->toPlainText());
    const QString alternatives = readable(window.txtAlternatives()->toPlainText());
    QVERIFY2(definition.contains(shown), qPrintable(definition));
    QCOMPARE(readable(QString::fromStdString(headless.Definition.PlainText())), definition);
    QCOMPARE(readable(QString::fromStdString(headless.Alternatives.PlainText())), alternatives);
    // The first argument of the first emission is the window's LookupEnd.
    QCOMPARE(exitCodeOf(ended.at(0).at(0).value<LookupEnd>()), code);
    QCOMPARE(int(headless.Code), code);
    // The window must send exactly the requests the command line sent, e.g. two each when a single
    // alternative is followed and none when the connection is refused.
    QCOMPARE(server.requests.size(), 2 * headlessRequests);
    // On a refused connection the alternatives must offer the offline dictionary.
    if (refused)
      QVERIFY2(alternatives.contains(QStringLiteral("Look it up in WordNet")),
               qPrintable(alternatives));
  }
};

QTEST_MAIN(tst_SameLookups)
#include "tst_SameLookups.moc"
