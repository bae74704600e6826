/*
 * Checks the shipped catalogue records against saved pages of each site without the network. A
 * FixtureProxy on loopback answers and records every request. plainRecord rewrites a record's
 * addresses to plain HTTP, proxyConfig points the real HTTP client at the proxy, and
 * routeTestWords answers every rewritten record's test word. The tests check the request line,
 * word spelling and User-Agent of what goes out, and what a headless lookup cuts out of found and
 * missed pages. They also check that the window sends the expected agents, and what the probe
 * reports for working and changed layouts.
 */
#include <QComboBox>
#include <QTest>

#include "FixtureProxy.h"
#include "LookupTestSupport.h"
#include "catalogue/DictionaryCatalogue.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupClients.h"
#include "lookup/LookupCommands.h"
#include "lookup/ProbeCommand.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

namespace {

// The agent a browser would send; records that expect it are compared against this text.
const QByteArray BrowserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

// The shipped record, its addresses made plain HTTP so that the test's proxy (which does not
// tunnel) sees every request whole; everything else is as shipped.
clsWebPageOptions plainRecord(const std::string &key) {
  // An unknown key gives a default record, whose empty Key then fails the comparison in lookups.
  const clsWebPageOptions *shipped = ShippedCatalogue().Dictionaries.findKey(key);
  if (!shipped)
    return {};
  clsWebPageOptions record = *shipped;
  for (std::string *address : {&record.WebPage, &record.WebPageCookie, &record.WebFrame})
    if (address->starts_with("https://"))
      address->erase(0, 8);
  return record;
}

WinetConfig proxyConfig(const FixtureProxy &proxy) {
  WinetConfig config;
  // All requests go to the proxy on loopback, and the client waits at most 5000 ms.
  config.proxy = "127.0.0.1:" + std::to_string(proxy.port());
  config.timeoutMs = 5000;
  return config;
}

// Every rewritten record's test word, answered with its site's fixture page.
void routeTestWords(FixtureProxy &proxy) {
  // Each address is written as the proxy records it: host first, without a scheme. Several
  // addresses of one site share one page, since a site's patterns only read its structure.
  const struct {
    const char *url;
    const char *page;
  } routes[] = {
      {"www.wordreference.com/esen/casa", "today-wordreference-found.html"},
      {"www.wordreference.com/enes/house", "today-wordreference-found.html"},
      {"www.wordreference.com/enit/house", "today-wordreference-found.html"},
      {"www.wordreference.com/enfr/house", "today-wordreference-found.html"},
      {"www.wordreference.com/fren/maison", "today-wordreference-found.html"},
      {"www.wordreference.com/iten/casa", "today-wordreference-found.html"},
      {"www.wordreference.com/definition/house", "today-wordreference-found.html"},
      {"dictionary.cambridge.org/dictionary/english/house", "today-cambridge-found.html"},
      {"dictionary.cambridge.org/dictionary/spanish-english/casa", "today-cambridge-found.html"},
      {"dictionary.cambridge.org/dictionary/english-spanish/house", "today-cambridge-found.html"},
      {"dictionary.cambridge.org/dictionary/english-french/house", "today-cambridge-found.html"},
      {"dictionary.cambridge.org/dictionary/french-english/maison", "today-cambridge-found.html"},
      {"www.merriam-webster.com/dictionary/house", "today-merriam-webster-found.html"},
      {"dle.rae.es/casa", "today-rae-found.html"},
      {"www.duden.de/rechtschreibung/Haus", "today-duden-found.html"},
      {"dict.leo.org/englisch-deutsch/house", "today-leo-found.html"},
      {"dict.leo.org/englisch-deutsch/Haus", "today-leo-found.html"},
      {"www.dwds.de/wb/Haus", "today-dwds-found.html"},
      {"dizionario.internazionale.it/parola/casa", "today-demauro-found.html"},
      {"dicionario.priberam.org/casa", "today-priberam-found.html"},
      {"www.diccionari.cat/cerca/GDLC?show=title&search_api_fulltext_cust=casa",
       "today-gdlc-found.html"},
      {"hiztegiak.elhuyar.eus/es_eu/casa", "today-elhuyar-found.html"},
      {"hiztegiak.elhuyar.eus/eu_es/etxe", "today-elhuyar-found.html"},
  };
  // Each route answers with a single page.
  for (const auto &r : routes)
    proxy.route(r.url, {QString::fromLatin1(r.page)});
}

// The records checked by probeFindsEveryRewrittenRecordWorking. Each must carry a test word that
// routeTestWords answers.
const char *const RewrittenKeys[] = {"ESEN2", "ENES2", "ENIT1", "ENFR1", "FREN1", "ITEN1", "ENEN3",
                                     "ENEN1", "ENEN4", "ENEN5", "ENEN6", "ESEN4", "ENES4", "ENFR2",
                                     "FREN2", "ENEN2", "ESES4", "DEDE1", "ENDE2", "DEEN2", "DEDE7",
                                     "ITIT4", "POPO1", "CACA1", "ESEU1", "EUES1"};

} // namespace

// The records of the sites as they answer today, as shipped: each one's request through the
// real HTTP client and a local proxy, and what its patterns make of pages in the documented
// structure of its site (a found word, a miss with suggestions).
class tst_TodaysSites final : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { LangOffset = 1000; }

  void lookups_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("status");  // empty: 200
    QTest::addColumn<QByteArray>("headers"); // of a status
    // The User-Agent every request of the row must carry.
    QTest::addColumn<QByteArray>("agent");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("definition"); // texts the definition shows
    QTest::addColumn<QStringList>("notShown");   // and does not
    QTest::addColumn<QStringList>("alternatives");

    // Texts that must never reach a found definition, whatever the site; each found row adds parts
    // of its own page.
    const QStringList junk = {"junk", "basura", "Kopf", "[[def]]", "[[/def]]"};
    // Shown in the definition of every miss.
    const QStringList notFound = {"The word has not been found in the selected dictionary"};
    QTest::newRow("WordReference found")
        << "ESEN2"
        << "casa" << QByteArray("www.wordreference.com/esen/casa")
        << "today-wordreference-found.html" << QByteArray() << QByteArray() << BrowserAgent
        << int(LookupCommands::DefinitionShown)
        << QStringList{"casa nf (vivienda) house, home n", "Mi casa tiene tres habitaciones.",
                       "My house has three bedrooms.", "firm, company"}
        << (junk + QStringList{"Forum discussions"}) << QStringList{};
    QTest::newRow("WordReference miss")
        << "ESEN2"
        << "casaa" << QByteArray("www.wordreference.com/esen/casaa")
        << "today-wordreference-miss.html" << QByteArray() << QByteArray() << BrowserAgent
        << int(LookupCommands::NotFoundShown) << notFound << QStringList{}
        << QStringList{"casa", "cosa"};
    QTest::newRow("Cambridge found")
        << "ENEN1"
        << "house" << QByteArray("dictionary.cambridge.org/dictionary/english/house")
        << "today-cambridge-found.html" << QByteArray() << QByteArray() << BrowserAgent
        << int(LookupCommands::DefinitionShown)
        << QStringList{"a building that people, usually one family, live in",
                       "a three-bedroom house", "a building used for a particular purpose",
                       "an opera house"}
        << (junk + QStringList{"More meanings"}) << QStringList{};
    // A miss is redirected to the spelling page, whose links are the suggestions.
    QTest::newRow("Cambridge miss")
        << "ENES4"
        << "hous" << QByteArray("dictionary.cambridge.org/dictionary/english-spanish/hous")
        << QString() << QByteArray("302 Found")
        << QByteArray("Location: /spellcheck/english-spanish/?q=hous\r\n") << BrowserAgent
        << int(LookupCommands::NotFoundShown) << notFound << QStringList{}
        << QStringList{"house", "horse"};
    QTest::newRow("Merriam-Webster found")
        << "ENEN2"
        << "house" << QByteArray("www.merriam-webster.com/dictionary/house")
        << "today-merriam-webster-found.html" << QByteArray() << QByteArray() << BrowserAgent
        << int(LookupCommands::DefinitionShown)
        << QStringList{"house", "a building that serves as living quarters", "a shelter or refuge"}
        << (junk + QStringList{"Wordplay"}) << QStringList{};
    // The suggestions must reach the alternatives pane, not the definition.
    QTest::newRow("Merriam-Webster miss")
        << "ENEN2"
        << "hous" << QByteArray("www.merriam-webster.com/dictionary/hous")
        << "today-merriam-webster-miss.html" << QByteArray() << QByteArray() << BrowserAgent
        << int(LookupCommands::NotFoundShown) << notFound << QStringList{"[[suggestions]]"}
        << QStringList{"house", "hours"};
    QTest::newRow("RAE found") << "ESES4"
                               << "casa" << QByteArray("dle.rae.es/casa") << "today-rae-found.html"
                               << QByteArray() << QByteArray()
                               << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
                               << int(LookupCommands::DefinitionShown)
                               << QStringList{"casa", "Del lat. casa 'choza'.",
                                              "1. f. Edificio para habitar.",
                                              "en que vive una persona o una familia."}
                               << (junk + QStringList{"Aviso legal"}) << QStringList{};
    // This miss tells of both the failure and its alternatives in the definition, and both
    // suggestions come out on one line.
    QTest::newRow("RAE miss") << "ESES4"
                              << "casaa" << QByteArray("dle.rae.es/casaa") << "today-rae-miss.html"
                              << QByteArray() << QByteArray()
                              << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
                              << int(LookupCommands::NotFoundShown)
                              << QStringList{"The word has not been found",
                                             "Alternatives were found"}
                              << QStringList{} << QStringList{"casa casar"};
    QTest::newRow("Duden found") << "DEDE1"
                                 << "Haus" << QByteArray("www.duden.de/rechtschreibung/Haus")
                                 << "today-duden-found.html" << QByteArray() << QByteArray()
                                 << BrowserAgent << int(LookupCommands::DefinitionShown)
                                 << QStringList{"Bedeutungen",
                                                "Gebäude, das Menschen zum Wohnen dient",
                                                "Wohnung, Heim"}
                                 << (junk + QStringList{"Herkunft", "Fußzeile"}) << QStringList{};
    // An unknown word answers 404; the page's links are the suggestions.
    QTest::newRow("Duden unknown")
        << "DEDE1"
        << "Hauss" << QByteArray("www.duden.de/rechtschreibung/Hauss") << "today-duden-404.html"
        << QByteArray("404 Not Found") << QByteArray() << BrowserAgent
        << int(LookupCommands::NotFoundShown) << notFound << QStringList{}
        << QStringList{"Haus", "Hauser"};
    QTest::newRow("LEO found") << "DEEN2"
                               << "Haus" << QByteArray("dict.leo.org/englisch-deutsch/Haus")
                               << "today-leo-found.html" << QByteArray() << QByteArray()
                               << BrowserAgent << int(LookupCommands::DefinitionShown)
                               << QStringList{"Substantive",  "the house",    "das Haus",
                                              "der Haushalt", "to house sb.", "jmdn. unterbringen"}
                               << (junk + QStringList{"Forum", "Fußzeile"}) << QStringList{};
    QTest::newRow("LEO miss") << "ENDE2"
                              << "hous" << QByteArray("dict.leo.org/englisch-deutsch/hous")
                              << "today-leo-miss.html" << QByteArray() << QByteArray()
                              << BrowserAgent << int(LookupCommands::NotFoundShown) << notFound
                              << QStringList{} << QStringList{"house", "hour"};
    QTest::newRow("DWDS found") << "DEDE7"
                                << "Haus" << QByteArray("www.dwds.de/wb/Haus")
                                << "today-dwds-found.html" << QByteArray() << QByteArray()
                                << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
                                << int(LookupCommands::DefinitionShown)
                                << QStringList{"Gebäude, das Menschen zum Wohnen dient",
                                               "Gesamtheit der Bewohner eines Hauses"}
                                << (junk + QStringList{"Fußzeile"}) << QStringList{};
    QTest::newRow("DWDS miss") << "DEDE7"
                               << "Hauss" << QByteArray("www.dwds.de/wb/Hauss")
                               << "today-dwds-miss.html" << QByteArray() << QByteArray()
                               << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
                               << int(LookupCommands::NotFoundShown) << notFound << QStringList{}
                               << QStringList{"Haus", "Hausse"};
    QTest::newRow("De Mauro found")
        << "ITIT4"
        << "casa" << QByteArray("dizionario.internazionale.it/parola/casa")
        << "today-demauro-found.html" << QByteArray() << QByteArray()
        << QByteArray("Mozilla/4.0 (compatible; Vocalink)") << int(LookupCommands::DefinitionShown)
        << QStringList{"s.f.", "1. costruzione adibita ad abitazione: una casa di tre piani",
                       "2. famiglia, nucleo familiare"}
        << (junk + QStringList{"testata", "Polirematiche"}) << QStringList{};
    QTest::newRow("De Mauro miss")
        << "ITIT4"
        << "casaa" << QByteArray("dizionario.internazionale.it/parola/casaa")
        << "today-demauro-miss.html" << QByteArray() << QByteArray()
        << QByteArray("Mozilla/4.0 (compatible; Vocalink)") << int(LookupCommands::NotFoundShown)
        << notFound << QStringList{} << QStringList{"casa", "cassa"};
    QTest::newRow("Priberam found")
        << "POPO1"
        << "casa" << QByteArray("dicionario.priberam.org/casa") << "today-priberam-found.html"
        << QByteArray() << QByteArray() << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
        << int(LookupCommands::DefinitionShown)
        << QStringList{"casa", "Edifício destinado a habitação.",
                       "Conjunto das pessoas que vivem na mesma habitação."}
        << (junk + QStringList{"cabeçalho", "Rodapé"}) << QStringList{};
    QTest::newRow("Priberam miss")
        << "POPO1"
        << "casaa" << QByteArray("dicionario.priberam.org/casaa") << "today-priberam-miss.html"
        << QByteArray() << QByteArray() << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
        << int(LookupCommands::NotFoundShown) << notFound << QStringList{}
        << QStringList{"casa", "casta"};
    QTest::newRow("GDLC found")
        << "CACA1"
        << "casa"
        << QByteArray("www.diccionari.cat/cerca/GDLC?show=title&search_api_fulltext_cust=casa")
        << "today-gdlc-found.html" << QByteArray() << QByteArray()
        << QByteArray("Mozilla/4.0 (compatible; Vocalink)") << int(LookupCommands::DefinitionShown)
        << QStringList{"1 f. Edifici destinat a habitació.", "2 f. Família, llinatge."}
        << (junk + QStringList{"capçalera", "Peu de"}) << QStringList{};
    // No alternatives are expected, so only the code and the not-found text are checked.
    QTest::newRow("GDLC miss")
        << "CACA1"
        << "casaa"
        << QByteArray("www.diccionari.cat/cerca/GDLC?show=title&search_api_fulltext_cust=casaa")
        << "today-gdlc-miss.html" << QByteArray() << QByteArray()
        << QByteArray("Mozilla/4.0 (compatible; Vocalink)") << int(LookupCommands::NotFoundShown)
        << notFound << QStringList{} << QStringList{};
    QTest::newRow("Elhuyar found")
        << "ESEU1"
        << "casa" << QByteArray("hiztegiak.elhuyar.eus/es_eu/casa") << "today-elhuyar-found.html"
        << QByteArray() << QByteArray() << QByteArray("Mozilla/4.0 (compatible; Vocalink)")
        << int(LookupCommands::DefinitionShown) << QStringList{"casa", "etxe", "etxebizitza"}
        << (junk + QStringList{"goiburua", "Orri-oina"}) << QStringList{};
  }

  void lookups() {
    QFETCH(QString, key);
    QFETCH(QString, word);
    QFETCH(QByteArray, url);
    QFETCH(QString, page);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, agent);
    QFETCH(int, code);
    QFETCH(QStringList, definition);
    QFETCH(QStringList, notShown);
    QFETCH(QStringList, alternatives);

    FixtureProxy proxy;
    // A row may give a page, a status or both. The status is set after the route for the same
    // address.
    if (!page.isEmpty())
      proxy.route(url, {page});
    if (!status.isEmpty())
      proxy.status(url, status, headers);
    // Registered for every row, but only the redirect of the ENES4 miss row leads there.
    proxy.route("dictionary.cambridge.org/spellcheck/english-spanish/?q=hous",
                {"today-cambridge-spellcheck.html"});
    const clsWebPageOptions record = plainRecord(key.toStdString());
    QCOMPARE(record.Key, key.toStdString());
    // The headless lookup, with empty process texts.
    const LookupCommands::LookupResult result =
        LookupCommands::RunLookup(record, word, proxyConfig(proxy), {}, "Connection error");

    QVERIFY(!proxy.requests.isEmpty());
    const FixtureProxy::Request &first = proxy.requests.front();
    QCOMPARE(first.method, QByteArray("GET"));
    QCOMPARE(first.url, url);
    QCOMPARE(first.head.left(first.head.indexOf("\r\n")), "GET http://" + url + " HTTP/1.1");
    // Every request, a followed redirect included, must carry the row's agent.
    for (const FixtureProxy::Request &r : proxy.requests)
      QCOMPARE(r.header("User-Agent"), agent);

    const QString shown = QString::fromStdString(result.Definition.PlainText());
    // Checked with QVERIFY2 so that a failure prints the definition that was shown.
    QVERIFY2(result.Code == code, qPrintable(shown));
    // Each listed text must appear, each notShown text must not, and each alternative must be in
    // the alternatives pane. An empty list checks nothing.
    for (const QString &text : definition)
      QVERIFY2(shown.contains(text), qPrintable(text + QStringLiteral(" in: ") + shown));
    for (const QString &text : notShown)
      QVERIFY2(!shown.contains(text), qPrintable(text + QStringLiteral(" in: ") + shown));
    const QString offered = QString::fromStdString(result.Alternatives.PlainText());
    for (const QString &text : alternatives)
      QVERIFY2(offered.contains(text), qPrintable(text + QStringLiteral(" in: ") + offered));
  }

  // Words go out in UTF-8, as today's sites read their addresses, and spelled as the site's
  // addresses spell them.
  void addressesSpellTheWordAsTheSiteDoes() {
    // Worked cases: FREN1 sends the UTF-8 bytes of ê percent-encoded, DEDE1 writes umlauts as
    // vowel plus e and ß as sz, and ITIT4 drops the accent.
    const struct {
      const char *key;
      const char *word;
      QByteArray url;
    } cases[] = {
        {"FREN1", "être", "www.wordreference.com/fren/%C3%AAtre"},
        {"DEDE1", "Mädchen", "www.duden.de/rechtschreibung/Maedchen"},
        {"DEDE1", "Straße", "www.duden.de/rechtschreibung/Strasze"},
        {"DEDE1", "Übel", "www.duden.de/rechtschreibung/Uebel"},
        {"ITIT4", "perché", "dizionario.internazionale.it/parola/perche"},
    };
    // Each case gets a fresh proxy with no routes. Only the address of the first request matters,
    // so the lookup's result is ignored.
    for (const auto &c : cases) {
      FixtureProxy proxy;
      LookupCommands::RunLookup(plainRecord(c.key), QString::fromUtf8(c.word), proxyConfig(proxy),
                                {}, "Connection error");
      // The word names the case when no request went out.
      QVERIFY2(!proxy.requests.isEmpty(), c.word);
      QCOMPARE(proxy.requests.front().url, c.url);
    }
  }

  // The window's lookups carry the User-Agent of the selected dictionary, or the user's own
  // when vocalink.ini names one; a dictionary that names none sends the client's.
  void windowSendsTheDictionarysUserAgent() {
    const struct {
      const char *key;
      const char *own;
      QByteArray expected;
    } cases[] = {{"ENEN2", "", BrowserAgent},
                 {"ENEN2", "Mine/1.0", "Mine/1.0"},
                 {"ENEN3", "", BrowserAgent},
                 {"ESES4", "", "Mozilla/4.0 (compatible; Vocalink)"}};
    for (const auto &c : cases) {
      FixtureProxy proxy;
      routeTestWords(proxy);
      // The record is renamed ENEN1 and is the only one in an English-only catalogue, so index 0
      // of EN to EN selects it.
      clsWebPageOptions record = plainRecord(c.key);
      record.Key = "ENEN1";
      const CatalogueData catalogue = MakeCatalogue({{"English", "EN"}}, {record});
      WinetConfig config = proxyConfig(proxy);
      // An empty own agent leaves the choice to the record. A named one, as in the second case, is
      // expected in place of the record's.
      config.userAgent = c.own;
      LookupClients clients(config, DictionaryLookup::ProgramLocator());
      frmMain window(catalogue);
      clients.Serve(window.Session(), &window);
      window.SetMessageHandler([](const QString &) {});
      window.Load({"EN", "EN", 0, false});
      // The record's test word is one that routeTestWords answers.
      window.cboWord()->setEditText(QString::fromStdString(record.TestWord));
      window.SearchWord();
      // Waits until the window's first request reaches the proxy.
      QTRY_VERIFY2(!proxy.requests.isEmpty(), c.key);
      QCOMPARE(proxy.requests.front().header("User-Agent"), c.expected);
    }
  }

  // The probe of every rewritten record finds its test word.
  void probeFindsEveryRewrittenRecordWorking() {
    FixtureProxy proxy;
    routeTestWords(proxy);
    // One proxy serves every record, since each test word has its own route.
    for (const char *key : RewrittenKeys) {
      const clsWebPageOptions record = plainRecord(key);
      QVERIFY2(!record.TestWord.empty(), key);
      const ProbeCommand::ProbeResult result = ProbeCommand::Probe(record, proxyConfig(proxy));
      // On failure the message names the key and the probe's status text.
      QVERIFY2(result.Status == ProbeCommand::ProbeStatus::Works,
               (std::string(key) + ": " + ProbeCommand::StatusText(result)).c_str());
    }
  }

  // A site whose layout has changed: the page comes, but nothing is cut out of it.
  void probeTellsAChangedLayout() {
    FixtureProxy proxy;
    // ESEN2's address answers with another site's page. The request succeeds, but the record's
    // patterns find nothing to cut out.
    proxy.route("www.wordreference.com/esen/casa", {"today-rae-found.html"});
    const ProbeCommand::ProbeResult result =
        ProbeCommand::Probe(plainRecord("ESEN2"), proxyConfig(proxy));
    QCOMPARE(ProbeCommand::StatusText(result), std::string("no definition cut out"));
  }
};

QTEST_MAIN(tst_TodaysSites)
#include "tst_TodaysSites.moc"
