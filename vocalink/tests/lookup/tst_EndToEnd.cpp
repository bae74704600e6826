/*
 * Drives whole lookups through frmMain with the real clsWinet. Each Lookup builds, in member
 * order, a FixtureProxy, a client set up to use it (or a given proxy address), a WinetSink that
 * passes the window's requests to that client, and the window on the test catalogue. The client's
 * signals are connected to the window's slots, so pages come back the way they do in the program.
 * A test routes addresses to fixture pages, calls run, and then checks the proxy's recorded
 * requests and the panes' text.
 */
#include <QApplication>
#include <QComboBox>
#include <QProcessEnvironment>
#include <QTest>

#include "FixtureProxy.h"
#include "LookupTestSupport.h"
#include "catalogue/CatalogueServices.h"
#include "common/Cp1252Qt.h"
#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

namespace {

// The window's requests go to the real HTTP client.
class WinetSink final : public LookupRequestSink {
public:
  // The sink keeps only a reference, so the client must outlive it, as in Lookup, where the client
  // is declared first.
  explicit WinetSink(clsWinet &client) : m_client(client) {}
  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post, const std::string &sReferer,
               const std::string &UserAgent) override {
    // The client's OpenURL takes no user agent, so the agent is stored on the client before each
    // request.
    m_client.UserAgent = UserAgent;
    m_client.OpenURL(strURL1, strURL2, SendCookie, Cookie, Post, sReferer);
  }

private:
  clsWinet &m_client;
};

// The test catalogue is loaded once, on first use, and shared by every test and by Lookup's key
// search.
const CatalogueData &TestCatalogue() {
  static const CatalogueLoad load = LoadCatalogue(TEST_DATA_DIR "/e2e-catalogue.ini");
  return load.Catalogue;
}

// These are texts of the definition pane that the tests wait for or compare.
const QString NotFound = QStringLiteral("The word has not been found in the selected dictionary");
const QString AlternativesFound = QStringLiteral("Alternatives were found. See right panel");

} // namespace

// Whole lookups in the main window: the real HTTP client talks to a local proxy that serves
// fixture pages in the shape of each kind of dictionary, and the panes show the result.
class tst_EndToEnd final : public QObject {
  Q_OBJECT

  struct Lookup {
    // The initializers run in declaration order (server, client, sink, main), so the client's
    // configuration can read the server's proxy variable. A non-empty proxy replaces it, as in the
    // closed-port test.
    explicit Lookup(const std::string &key, const QString &proxy = {})
        : client(FixtureProxy::ClientConfig(proxy.isEmpty() ? server.proxyVariable() : proxy)),
          sink(client), main(TestCatalogue()) {
      main.Session().SetRequestSink(&sink);
      // Messages from the window go to an empty handler.
      main.SetMessageHandler([](const QString &) {});
      QObject::connect(&client, &clsWinet::StatusChange, &main, &frmMain::StatusChange);
      QObject::connect(&client, &clsWinet::UpdateProgress, &main, &frmMain::UpdateProgress);
      QObject::connect(&client, &clsWinet::ConnectionError, &main, &frmMain::ConnectionError);
      QObject::connect(&client, &clsWinet::DocumentReceived, &main, &frmMain::DocumentReceived);
      // The key's first four characters name the pair, so "ESEN4" gives "ESEN". index becomes the
      // key's position among that pair's records. The pair must be in the test catalogue, because
      // the result of find is dereferenced.
      const std::string pair = key.substr(0, 4);
      int index = 0;
      for (const clsWebPageOptions &r : *TestCatalogue().Dictionaries.find(pair)) {
        if (r.Key == key)
          break;
        ++index;
      }
      // The key's two halves, such as "ES" and "EN", are passed with the index found above.
      main.Load({key.substr(0, 2), key.substr(2, 2), index, false});
      main.show();
    }
    // Looks the word up and waits until the definition pane shows the expected text and no
    // further request follows.
    bool run(const QString &word, const QString &expected, qsizetype requests = 0) {
      // Only requests made from here on are counted, so earlier lookups with the same proxy do not
      // count.
      const qsizetype before = server.requests.size();
      main.cboWord()->setEditText(word);
      main.SearchWord();
      // Waits up to 8 seconds for both the expected number of new requests and the text; with
      // requests at 0, only the text matters.
      if (!QTest::qWaitFor(
              [&] {
                return server.requests.size() - before >= requests &&
                       definition().contains(expected);
              },
              8000))
        return false;
      // Once the text is there, a further 150 ms without a request shows that the lookup has
      // stopped, for example that a login prompt is not asked a third time.
      const qsizetype count = server.requests.size();
      QTest::qWait(150);
      return server.requests.size() == count;
    }
    QString definition() const { return main.txtDefinition()->Text(); }
    QString alternatives() const { return main.txtAlternatives()->Text(); }
    QString word() const { return main.cboWord()->currentText(); }
    QByteArrayList urls() const { return server.urls(); }

    // Construction follows this declaration order, as the constructor relies on, and destruction
    // runs in reverse.
    FixtureProxy server;
    clsWinet client;
    WinetSink sink;
    frmMain main;
  };

private slots:
  // LangOffset is set before any test builds a window.
  void initTestCase() { LangOffset = 1000; }

  void cambridgeFetchesCookiesFirstAndCutsTheDefinition() {
    Lookup l("ESEN4");
    l.server.route("dictionary.cambridge.example/default.asp?dict=S", {"cookie.html"});
    l.server.route("dictionary.cambridge.example/results.asp?searchword=casa",
                   {"esen4-found.html"});
    QVERIFY(l.run(QStringLiteral("casa"), QStringLiteral("house, home")));
    QCOMPARE(l.urls(),
             QByteArrayList({"dictionary.cambridge.example/default.asp?dict=S",
                             "dictionary.cambridge.example/results.asp?searchword=casa"}));
    // The results request must carry the cookie value that came with the first page.
    QCOMPARE(l.server.requests[1].header("Cookie"), QByteArray("session=s1"));
    QVERIFY(l.definition().startsWith(QStringLiteral("casa noun feminine")));
    // The page's header and footer text are cut from the definition.
    QVERIFY(!l.definition().contains(QStringLiteral("Cambridge Dictionaries Online")));
    QVERIFY(!l.definition().contains(QStringLiteral("from Diccionario")));
  }

  void cambridgeFollowsTheLinkOfTheWordOnANotFoundPage() {
    Lookup l("ESEN4");
    l.server.route("dictionary.cambridge.example/default.asp?dict=S", {"cookie.html"});
    l.server.route("dictionary.cambridge.example/results.asp?searchword=casa",
                   {"esen4-notfound.html"});
    l.server.route("dictionary.cambridge.example/define.asp?key=12&dict=S", {"esen4-define.html"});
    // The not-found page links to the word's page. Following that link changes the word box to the
    // linked spelling.
    QVERIFY(l.run(QStringLiteral("casa"), QStringLiteral("house, home")));
    // The link whose text is the word in another case, not the other alternative.
    QCOMPARE(l.urls().size(), 3);
    QCOMPARE(l.urls()[2], QByteArray("dictionary.cambridge.example/define.asp?key=12&dict=S"));
    QCOMPARE(l.word(), QStringLiteral("Casa"));
    // The page's links stay in the alternatives pane.
    QCOMPARE(l.alternatives().split('\n').mid(0, 2), QStringList({"Casa", "caso"}));
  }

  void wordReferenceShowsTheDefinitionWithItsCharacters() {
    Lookup l("ESEN2");
    l.server.route("www.wordreference.example/es/en/translation.asp?spen=casa",
                   {"esen2-found.html"});
    QVERIFY(l.run(QStringLiteral("casa"), QStringLiteral("house, home")));
    QVERIFY2(l.definition().contains(QStringLiteral("en casa: at home  \u20AC5")),
             qPrintable(l.definition()));
    QVERIFY(!l.definition().contains(QStringLiteral("Source")));
    QVERIFY(!l.definition().contains(QStringLiteral("\\u")));
  }

  void aSingleAlternativeIsLookedUpOnceOnly() {
    Lookup l("ESEN2");
    l.server.route("www.wordreference.example/es/en/translation.asp?spen=casaa",
                   {"esen2-notfound.html"});
    l.server.route("www.wordreference.example/es/en/translation.asp?spen=casa",
                   {"esen2-notfound-again.html"});
    // The misspelled word's not-found page offers one alternative, which is then looked up on its
    // own.
    QVERIFY(l.run(QStringLiteral("casaa"), AlternativesFound));
    QCOMPARE(l.urls(),
             QByteArrayList({"www.wordreference.example/es/en/translation.asp?spen=casaa",
                             "www.wordreference.example/es/en/translation.asp?spen=casa"}));
    // The word box takes the alternative, but the pane still says not found, because the second
    // page found nothing either.
    QCOMPARE(l.word(), QStringLiteral("casa"));
    QVERIFY2(l.definition().trimmed().startsWith(NotFound), qPrintable(l.definition()));
    QVERIFY(l.alternatives().contains(QStringLiteral("cosa")));
  }

  void espasaPostsTheLowerCasedWord() {
    Lookup l("ESES6");
    // The third argument matches the POST body, so the same address answers "casa" and "kasa" with
    // different pages.
    l.server.route("diccionarios.espasa.example/diccionarios/cgi/lee_diccionario.html",
                   {"eses6-found.html"}, "diccionario=1&busca=casa");
    l.server.route("diccionarios.espasa.example/diccionarios/cgi/lee_diccionario.html",
                   {"eses6-notfound.html"}, "diccionario=1&busca=kasa");
    // The word is typed with a capital, but the body must hold "casa".
    QVERIFY(l.run(QStringLiteral("Casa"), QStringLiteral("Edificio para habitar.")));
    const FixtureProxy::Request &post = l.server.requests.front();
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.body, QByteArray("diccionario=1&busca=casa"));
    QVERIFY(post.header("Referer").endsWith("www.espasa.example/diccionarios/"));
    QCOMPARE(post.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(l.definition().startsWith(QStringLiteral("casa f. Edificio para habitar.")));
    QVERIFY(l.definition().contains(QStringLiteral("\u2022Familia, linaje.")));
    QVERIFY(!l.definition().contains(QStringLiteral("(c) 2001")));

    QVERIFY(l.run(QStringLiteral("kasa"), NotFound));
    QCOMPARE(l.definition().trimmed(), NotFound);
    // There is one request for each of the two lookups.
    QCOMPARE(l.server.requests.size(), 2);
  }

  void voxRepeatsALoginPromptOnce() {
    Lookup l("ESES1");
    const QByteArray url = "www.vox.example/buscar_ext.phtml?pag=0&win=1&diccionario=dgle&query=";
    // The two pages are served in order to successive requests for the address: first a login
    // prompt, then the entry.
    l.server.route(url + "casa", {"eses1-login.html", "eses1-found.html"});
    QVERIFY(l.run(QStringLiteral("casa"), QStringLiteral("casa de campo")));
    QCOMPARE(l.urls(), QByteArrayList({url + "casa", url + "casa"}));
    QVERIFY(l.definition().startsWith(QStringLiteral("casa f. Edificio")));

    // A second prompt is shown as the page.
    l.server.requests.clear();
    l.server.route(url + "cosa", {"eses1-login.html"});
    // With only the prompt routed, the repeated request gets the prompt again, and it is shown.
    // run's quiet period checks that no third request follows.
    QVERIFY2(l.run(QStringLiteral("cosa"), QStringLiteral("Usuario:"), 2),
             qPrintable(l.definition()));
    QCOMPARE(l.urls(), QByteArrayList({url + "cosa", url + "cosa"}));
  }

  void dudenFetchesItsFrameAndShowsOnlyThatPage() {
    Lookup l("DEDE1");
    const QByteArray site = "www.duden.example/0123456789abcdef0123456789abcdef/v2.0/";
    // The first page is a frameset, and the address of its frame is the second request.
    l.server.route(site + "Mrcheck.php?CID=duden&SB=Haus", {"dede1-frameset.html"});
    l.server.route(site + "main.php?SO=0&W_ID=fx", {"dede1-main.html"});
    QVERIFY(l.run(QStringLiteral("Haus"), QStringLiteral("ein gro\u00DFes Haus")));
    QCOMPARE(l.urls(), QByteArrayList({site + "Mrcheck.php?CID=duden&SB=Haus",
                                       site + "main.php?SO=0&W_ID=fx"}));
    QVERIFY2(l.definition().startsWith(QStringLiteral(" Haus, das; -es, H\u00E4user: Substantiv")),
             qPrintable(l.definition()));
    QVERIFY(!l.definition().contains(QStringLiteral("Hilfe")));
  }

  void merriamWebsterOffersItsOptionListAsLinks() {
    Lookup l("ENEN2");
    l.server.route("www.merriam-webster.example/cgi-bin/dictionary?runer", {"enen2-notfound.html"});
    // The not-found page's option list becomes link alternatives, and nothing is followed on its
    // own, so there is a single request.
    QVERIFY(l.run(QStringLiteral("runer"), AlternativesFound));
    QCOMPARE(l.alternatives().split('\n').mid(0, 3), QStringList({"runner", "running", "runny"}));
    QVERIFY(l.main.AlternativesAreLinks());
    QCOMPARE(l.server.requests.size(), 1);

    // A word of the list, in another case, is followed at once.
    l.server.requests.clear();
    const QByteArray link = "www.merriam-webster.example/cgi-bin/dictionary?hdwd=runner&listword="
                            "runner&book=Dictionary&jump=runner&list=runner%3D1%3Brunning%3D2%3B"
                            "runny%3D3";
    // "Runner" differs from the list's "runner" only in case, so the list's link for it is
    // requested next.
    l.server.route("www.merriam-webster.example/cgi-bin/dictionary?Runner",
                   {"enen2-notfound.html"});
    l.server.route(link, {"enen2-found.html"});
    QVERIFY(l.run(QStringLiteral("Runner"), QStringLiteral("Main Entry: runner")));
    QCOMPARE(l.urls(),
             QByteArrayList({"www.merriam-webster.example/cgi-bin/dictionary?Runner", link}));
    QCOMPARE(l.word(), QStringLiteral("runner"));
    // The pronunciation's schwas must arrive decoded.
    QVERIFY(l.definition().contains(QStringLiteral("'r\u0259-n\u0259r")));
  }

  void garzantiFollowsItsOnlyLink() {
    Lookup l("ITIT1");
    const QByteArray page = "www.garzantilinguistica.example/interna_ita.html";
    // The route is matched by POST body. The not-found page's only link is then requested with
    // GET.
    l.server.route(page, {"itit1-notfound.html"}, "s_parola=casaa");
    l.server.route(page + "?sinonimi=0&exact=true&parola=casa", {"itit1-found.html"});
    QVERIFY(l.run(QStringLiteral("casaa"), QStringLiteral("edificio destinato")));
    QCOMPARE(l.urls(), QByteArrayList({page, page + "?sinonimi=0&exact=true&parola=casa"}));
    QCOMPARE(l.server.requests[1].method, QByteArray("GET"));
    QCOMPARE(l.word(), QStringLiteral("casa"));
    QVERIFY(l.definition().startsWith(QStringLiteral("  Lemma casa")));
    QVERIFY(!l.definition().contains(QStringLiteral("Digita")));
  }

  // A page that breaks off is a failed connection, not a page without a definition.
  void aPageCutShortIsShownAsAConnectionError() {
    Lookup l("ESEN2");
    // The proxy sends a header promising 5000 bytes, then closes after a few of them.
    l.server.breakOff("www.wordreference.example/es/en/translation.asp?spen=casa",
                      "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<html><body>casa");
    // Exactly one request: a page cut short is not asked for again.
    QVERIFY2(l.run(QStringLiteral("casa"), QStringLiteral("bytes of the answer"), 1),
             qPrintable(l.definition()));
    QVERIFY2(l.definition().trimmed().startsWith(
                 QStringLiteral("Connection error. The dictionary is not accessible")),
             qPrintable(l.definition()));
    QVERIFY(l.definition().contains(QStringLiteral("of the 5000 bytes")));
    // No override cursor is left once the lookup has ended.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The Spanish-Italian dictionary is shipped without an address: the pane says how to give
  // it one, and the word never goes out as a host name.
  void aDictionaryWithoutAnAddressAsksNothing() {
    Lookup l("ESIT1");
    // requests is 0 here, and run still checks that no request follows.
    QVERIFY(l.run(QStringLiteral("casa"), QStringLiteral("Repairing a dictionary")));
    QCOMPARE(l.server.requests.size(), 0);
    QVERIFY2(l.definition().trimmed().startsWith(
                 QStringLiteral("This dictionary has no lookup address. Give it one in your own "
                                "catalogue file, ")),
             qPrintable(l.definition()));
    QVERIFY(l.definition().contains(QStringLiteral("copy the section [ESIT1]")));
    QVERIFY(l.definition().contains(UserCataloguePath()));
    // The message's first paragraph must hold a bold run in colour 0xFF0000 with that text.
    const Rtf::Document content = l.main.txtDefinition()->RichContent();
    QVERIFY(!content.Paragraphs.empty());
    bool redAndBold = false;
    for (const Rtf::Run &run : content.Paragraphs[0].Runs)
      if (QString::fromStdString(run.Text).contains(QStringLiteral("no lookup address")))
        redAndBold = run.Format.Bold && run.Format.Colour == std::optional<std::uint32_t>(0xFF0000);
    QVERIFY(redAndBold);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(l.word(), QStringLiteral("casa")); // kept in the recent words as usual
  }

  void aFailedConnectionIsShownInRed() {
    quint16 closedPort = 0;
    {
      // A server opened on a free local port and closed at the end of this block leaves a port
      // number with nothing listening on it.
      QTcpServer probe;
      probe.listen(QHostAddress::LocalHost, 0);
      closedPort = probe.serverPort();
    }
    // That port is given as the proxy, so the client's connection is refused.
    Lookup l("ESEN2", QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    l.main.cboWord()->setEditText(QStringLiteral("casa"));
    l.main.SearchWord();
    // No request can reach the fixture proxy here, so run is not used and the pane is polled
    // directly.
    QVERIFY2(QTest::qWaitFor([&] { return l.definition().contains(QStringLiteral("Connection")); },
                             8000),
             qPrintable(l.definition()));
    QVERIFY2(l.definition().trimmed().startsWith(
                 QStringLiteral("Connection error. The dictionary is not accessible")),
             qPrintable(l.definition()));
    const Rtf::Document content = l.main.txtDefinition()->RichContent();
    QVERIFY(!content.Paragraphs.empty() && !content.Paragraphs[0].Runs.empty());
    bool redAndBold = false;
    for (const Rtf::Run &run : content.Paragraphs[0].Runs)
      if (QString::fromStdString(run.Text).contains(QStringLiteral("Connection refused")))
        redAndBold = run.Format.Bold && run.Format.Colour == std::optional<std::uint32_t>(0xFF0000);
    QVERIFY(redAndBold);
  }
};

// Creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
