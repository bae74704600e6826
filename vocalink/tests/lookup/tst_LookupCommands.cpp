/*
 * Runs the built vocalink program as a child process for each case, then checks its exit status,
 * standard output and standard error. vocalink() points the XDG directories into a temporary home,
 * where initTestCase copied the test catalogue as the user's catalogue file. It also sets
 * http_proxy to a FixtureProxy that init replaces before every test, so routes and recorded
 * requests start empty. The child is waited for inside this process's event loop, which is what
 * lets the proxy answer it. The statuses are 0 for a definition, 1 for a word not found, 2 for a
 * failed connection or another command's unusable line, and 3 for a refused lookup or command
 * line.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FixtureProxy.h"

namespace {

// Address prefixes of the fixture routes; tests append a path or the word.
const QByteArray Cambridge = "dictionary.cambridge.example/";
const QByteArray WordReference = "www.wordreference.example/es/en/translation.asp?spen=";
const QByteArray Duden = "www.duden.example/0123456789abcdef0123456789abcdef/v2.0/";
const QByteArray Vox = "www.vox.example/buscar_ext.phtml?pag=0&win=1&diccionario=dgle&query=";

} // namespace

// "vocalink --lookup" and "vocalink --convert" as a user runs them: the program itself, with
// the test dictionaries in the user's catalogue file and the fixture proxy as http_proxy.
class tst_LookupCommands final : public QObject {
  Q_OBJECT

  struct Run {
    // Stays -1 until a finished process reports its status.
    int exitCode = -1;
    QString out;
    QString err;
  };

  Run vocalink(const QStringList &arguments, const QString &proxy = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's config, data and state live in the temporary home, so the user's own files are
    // neither read nor changed.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    // An empty proxy means the test's fixture proxy; a test can pass a closed port instead.
    environment.insert(QStringLiteral("http_proxy"),
                       proxy.isEmpty() ? m_proxy->proxyVariable() : proxy);
    // Both spellings are removed, so no host listed there can bypass the proxy.
    environment.remove(QStringLiteral("no_proxy"));
    environment.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(environment);
    // The spy is attached before start, so even a fast exit is caught.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), arguments);
    // The proxy answers from this event loop while the program runs.
    if (!finished.wait(30000))
      process.kill();
    // Output is read as UTF-8 once the child has ended or been killed.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  QTemporaryDir m_home;
  // Held by pointer so that init can replace it with a fresh proxy for each test.
  std::unique_ptr<FixtureProxy> m_proxy;

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("config/Vocalink")));
    // The copy becomes the user's catalogue file, which lists the test dictionaries.
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/e2e-catalogue.ini"),
                        m_home.filePath(QStringLiteral("config/Vocalink/catalogue.ini"))));
  }
  void init() { m_proxy = std::make_unique<FixtureProxy>(); }

  void lookupPrintsTheDefinitionAndExitsZero() {
    m_proxy->route(Cambridge + "default.asp?dict=S", {"cookie.html"});
    m_proxy->route(Cambridge + "results.asp?searchword=casa", {"esen4-found.html"});
    // 013: Spanish to English, fourth dictionary; the key names it as well.
    for (const QString &code : {QStringLiteral("013"), QStringLiteral("ESEN4")}) {
      const Run r = vocalink({"--lookup", "casa", "--dict", code});
      QCOMPARE(r.exitCode, 0);
      QVERIFY2(r.out.startsWith(QStringLiteral("casa noun feminine\n house, home\n")),
               qPrintable(r.out));
      QVERIFY(r.out.contains(QStringLiteral("\n--- alternatives ---\n")));
      QVERIFY(!r.out.contains(QStringLiteral("from Diccionario")));
    }
    // Each run makes two requests, the cookie page and then the results, so the two code forms
    // make 4.
    QCOMPARE(m_proxy->requests.size(), 4);
  }

  void lookupFollowsUpLikeTheWindow() {
    // Frame page: two requests, only the second page shown.
    m_proxy->route(Duden + "Mrcheck.php?CID=duden&SB=Haus", {"dede1-frameset.html"});
    m_proxy->route(Duden + "main.php?SO=0&W_ID=fx", {"dede1-main.html"});
    Run r = vocalink({"--lookup", "Haus", "--dict", "DEDE1"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QString::fromUtf8("Haus, das; -es, H\u00E4user")), qPrintable(r.out));
    // Two requests, the frameset and its frame; only the frame's text is printed.
    QCOMPARE(m_proxy->requests.size(), 2);

    // Login prompt first: the lookup is repeated once.
    m_proxy->requests.clear();
    m_proxy->route(Vox + "casa", {"eses1-login.html", "eses1-found.html"});
    r = vocalink({"--lookup", "casa", "--dict", "ESES1"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("casa f. Edificio")));
    // The prompt and its single repeat.
    QCOMPARE(m_proxy->requests.size(), 2);
  }

  void lookupOfAWordNotFoundExitsOne() {
    m_proxy->route(WordReference + "casaa", {"esen2-notfound.html"});
    m_proxy->route(WordReference + "casa", {"esen2-notfound-again.html"});
    const Run r = vocalink({"--lookup", "casaa", "--dict", "011"});
    QCOMPARE(r.exitCode, 1);
    // The output is the definition, the marker line and the alternatives, with exactly one marker.
    const QStringList parts = r.out.split(QStringLiteral("--- alternatives ---\n"));
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[0].trimmed().startsWith(
        QStringLiteral("The word has not been found in the selected dictionary")));
    QVERIFY(parts[0].contains(QStringLiteral("Alternatives were found. See right panel")));
    QCOMPARE(parts[1].trimmed().split('\n').first(), QStringLiteral("cosa"));
    QCOMPARE(m_proxy->requests.size(), 2); // the single alternative once, no more
  }

  void lookupWithRtfPrintsThePaneRtf() {
    m_proxy->route(Cambridge + "default.asp?dict=S", {"cookie.html"});
    m_proxy->route(Cambridge + "results.asp?searchword=casa", {"esen4-found.html"});
    const Run r = vocalink({"--lookup", "casa", "--dict", "013", "--rtf"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("{\\rtf1")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("\\b casa")));
    // The colour 0x3366FF appears in the colour table as 51, 102 and 255.
    QVERIFY(r.out.contains(QStringLiteral("\\red51\\green102\\blue255")));
    QVERIFY(r.out.contains(QStringLiteral("--- alternatives ---")));
  }

  void lookupWithoutConnectionExitsTwo() {
    quint16 closedPort = 0;
    {
      QTcpServer probe;
      probe.listen(QHostAddress::LocalHost, 0);
      closedPort = probe.serverPort();
    }
    const Run r = vocalink({"--lookup", "casa", "--dict", "011"},
                           QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    // A refused connection gives status 2.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.trimmed().startsWith(
                 QStringLiteral("Connection error. The dictionary is not accessible")),
             qPrintable(r.out));
  }

  // A newcomer with no network: the first dictionary (000, Spanish-Spanish on the web) cannot
  // be reached, and the offline dictionaries of Spanish are offered, though none is of that
  // pair.
  void lookupWithoutNetworkOffersTheOfflineDictionaries() {
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/freedict-spa-eng.index")))
      QSKIP("FreeDict Spanish-English (Debian's dict-freedict-spa-eng) is not installed");
    quint16 closedPort = 0;
    {
      QTcpServer probe;
      probe.listen(QHostAddress::LocalHost, 0);
      closedPort = probe.serverPort();
    }
    const Run r = vocalink({"--lookup", "casa", "--dict", "000"},
                           QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    QCOMPARE(r.exitCode, 2);
    // Everything before the marker is the definition, and everything after it is the alternatives.
    const QString definition = r.out.section(QStringLiteral("--- alternatives ---\n"), 0, 0);
    const QString alternatives = r.out.section(QStringLiteral("--- alternatives ---\n"), 1);
    QVERIFY2(definition.contains(QStringLiteral("could not be reached")), qPrintable(r.out));
    QVERIFY2(alternatives.contains(QStringLiteral("Look it up in ")) &&
                 alternatives.contains(QStringLiteral("FreeDict")),
             qPrintable(r.out));
  }

  // A page that breaks off is a failed connection, never a definition.
  void lookupOfAPageCutShortExitsTwo_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Each row's bytes are sent, then the connection breaks; reason is the text that says where it
    // broke.
    QTest::newRow("in the header")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCont")
        << QStringLiteral("in the middle of the answer's header");
    QTest::newRow("in the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n"
                                               "<html><body>Word Reference . com casa")
                                 << QStringLiteral("of the 5000 bytes");
  }
  void lookupOfAPageCutShortExitsTwo() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    m_proxy->breakOff(WordReference + "casa", bytes);
    const Run r = vocalink({"--lookup", "casa", "--dict", "ESEN2"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.trimmed().startsWith(
                 QStringLiteral("Connection error. The dictionary is not accessible")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(reason), qPrintable(r.out));
    // One request only: the cut answer is not asked for again.
    QCOMPARE(m_proxy->requests.size(), 1);
  }

  // 116, WordNet from Debian's dict-wn, is read from this machine: nothing goes to the network.
  void offlineLookupReadsWordNet() {
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/wn.index")))
      QSKIP("WordNet (Debian's dict-wn) is not installed");
    // Nothing is routed for 116, so its answer must come from the installed dictionary.
    Run r = vocalink({"--lookup", "house", "--dict", "116"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("WordNet (r) 3.0 (2006)\nhouse\n")),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("a dwelling that serves as living quarters")));

    r = vocalink({"--lookup", "hous", "--dict", "ENEN7"});
    QCOMPARE(r.exitCode, 1);
    const QString alternatives = r.out.section(QStringLiteral("--- alternatives ---\n"), 1);
    QVERIFY2(alternatives.split(QLatin1Char('\n')).contains(QStringLiteral("house")),
             qPrintable(r.out));
    // Neither lookup sends a request to the proxy.
    QCOMPARE(m_proxy->requests.size(), 0);
  }

  // A word that is no headword is looked up in its dictionary forms, the first one found
  // shown with a line saying so; a word without forms still is not found.
  void offlineLookupShowsTheDictionaryForm_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("hunspell");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("start");
    // row adds one named row in column order. The last column is the expected start of the output
    // and is empty where the word is not found.
    const auto row = [](const char *name, const char *word, const char *dictionary,
                        const char *index, const char *hunspell, int exitCode,
                        const QString &start) {
      QTest::newRow(name) << QString::fromUtf8(word) << QString::fromUtf8(dictionary)
                          << QString::fromUtf8(index) << QString::fromUtf8(hunspell) << exitCode
                          << start;
    };
    // The expected start is the arrow line, a blank line, and then the dictionary's entry for the
    // form.
    row("English irregular verb", "went", "116", "wn", "en_US", 0,
        QStringLiteral("went \u2192 go\n\nWordNet (r) 3.0 (2006)\ngo\n"));
    row("Spanish gerund", "corriendo", "ESEN6", "freedict-spa-eng", "es_ES", 0,
        QStringLiteral("corriendo \u2192 correr\n\n"));
    row("English plural, not a near spelling", "hoses", "116", "wn", "en_US", 0,
        QStringLiteral("hoses \u2192 hose\n\nWordNet (r) 3.0 (2006)\nhose\n"));
    row("no word at all", "xqzv", "116", "wn", "en_US", 1, QString());
  }
  void offlineLookupShowsTheDictionaryForm() {
    QFETCH(QString, word);
    QFETCH(QString, dictionary);
    QFETCH(QString, index);
    QFETCH(QString, hunspell);
    QFETCH(int, exitCode);
    QFETCH(QString, start);
    // Both the dictd index and the Hunspell word list named by the row must be installed, or the
    // row is skipped.
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/%1.index").arg(index)))
      QSKIP("the Debian dictionary is not installed");
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/%1.dic").arg(hunspell)))
      QSKIP("the Hunspell dictionary is not installed");
    const Run r = vocalink({"--lookup", word, "--dict", dictionary});
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0) {
      QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
    } else {
      // A word that is not found shows no arrow line.
      QVERIFY2(!r.out.contains(QStringLiteral("\u2192")), qPrintable(r.out));
      QVERIFY2(r.out.trimmed().startsWith(QStringLiteral("The word has not been found")),
               qPrintable(r.out));
    }
    QCOMPARE(m_proxy->requests.size(), 0);
  }

  // With the forms step turned off in the settings, a word is looked up only as given.
  void formsStepTurnedOffLooksUpTheWordAsGiven() {
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/wn.index")))
      QSKIP("WordNet (Debian's dict-wn) is not installed");
    const QString conf = m_home.filePath(QStringLiteral("config/Vocalink/Vocalink.conf"));
    QFile file(conf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Turns the forms step off in the child's settings.
    file.write("[Lookup]\nWordForms=False\n");
    file.close();
    const Run r = vocalink({"--lookup", "went", "--dict", "116"});
    // The file is removed before the checks, so a failing check cannot leave the setting behind
    // for later tests.
    QFile::remove(conf);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.trimmed().startsWith(QStringLiteral("The word has not been found")),
             qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("\u2192")), qPrintable(r.out));
  }

  // 050 (the Spanish-Italian dictionary) is shipped without an address: the word is never
  // sent as a host name, and the message says how to repair the dictionary.
  void lookupWithoutAnAddressAsksNothingAndExitsThree() {
    const Run r = vocalink({"--lookup", "casa", "--dict", "050"});
    // Status 3 with nothing on standard output; the message goes to standard error.
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(m_proxy->requests.size(), 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith(QStringLiteral("vocalink: This dictionary has no lookup address.")),
             qPrintable(r.err));
    // The message names the temporary home's catalogue file.
    QVERIFY2(r.err.contains(m_home.filePath(QStringLiteral("config/Vocalink/catalogue.ini"))),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("[ESIT1]")));
    QVERIFY(r.err.contains(QStringLiteral("Repairing a dictionary")));
  }

  // 002 (Santillana) is a gone publisher's: nothing is asked, and the message says so.
  void lookupOfAGonePublisherAsksNothingAndExitsThree() {
    const Run r = vocalink({"--lookup", "casa", "--dict", "002"});
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(m_proxy->requests.size(), 0);
    QCOMPARE(r.err.trimmed(),
             QStringLiteral("vocalink: Santillana definiciones no longer offers this lookup on "
                            "the web."));
  }

  void convertPrintsTheConvertedPage() {
    const QString page = QStringLiteral(TEST_DATA_DIR "/esen4-found.html");
    // --convert reads a saved page, so the proxy gets no request.
    Run r = vocalink({"--convert", page, "--dict", "013", "--word", "casa"});
    QCOMPARE(r.exitCode, 0);
    // Plain output uses CRLF line ends and starts with a Definition heading; the absence of '<'
    // means no tag is left.
    QVERIFY2(
        r.out.contains(QStringLiteral("Definition\r\n\r\n casa noun feminine\r\n house, home")),
        qPrintable(r.out));
    QVERIFY(!r.out.contains('<'));
    r = vocalink({"--convert", page, "--dict", "013", "--rtf"});
    QCOMPARE(r.exitCode, 0);
    // With --rtf, the bold word and the italic, coloured part of speech appear as RTF.
    QVERIFY(r.out.contains(QStringLiteral("\\b casa\\b0")));
    QVERIFY(r.out.contains(QStringLiteral("{\\cf2 \\i noun feminine\\i0 }")));
    QCOMPARE(m_proxy->requests.size(), 0);
  }

  // The other commands refuse a repeated option or a stray word as well (their status for a
  // command line that cannot be used is 2), and a dictionary key may be typed in small letters.
  void otherCommandsRefuseLooseArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--list with a word") << QStringList{"--list", "extra"};
    QTest::newRow("--fetch with --then twice") << QStringList{
        "--fetch", "127.0.0.1:9/a", "--then", "127.0.0.1:9/b", "--then", "127.0.0.1:9/c"};
  }
  void otherCommandsRefuseLooseArguments() {
    QFETCH(QStringList, arguments);
    const Run r = vocalink(arguments);
    // Status 2 with a "vocalink: " message, nothing on standard output and no request.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("vocalink: ")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(m_proxy->requests.size(), 0);
  }
  void dictionaryKeyInSmallLetters() {
    const QString page = QStringLiteral(TEST_DATA_DIR "/esen4-found.html");
    const Run r = vocalink({"--convert", page, "--dict", "esen4", "--word", "casa"});
    QCOMPARE(r.exitCode, 0);
    // Prints standard error on failure, where a refusal would be explained.
    QVERIFY2(r.out.contains(QStringLiteral("casa noun feminine")), qPrintable(r.err));
  }

  // The panes' text is printed without the blanks around it: no line starts or ends with the
  // panes' spacing, and no line holds blanks only.
  void lookupPrintsNoPadding() {
    m_proxy->route(WordReference + "casaa", {"esen2-notfound.html"});
    m_proxy->route(WordReference + "casa", {"esen2-notfound-again.html"});
    const Run r = vocalink({"--lookup", "casaa", "--dict", "011"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.startsWith(
                 QStringLiteral("The word has not been found in the selected dictionary\n")),
             qPrintable(r.out));
    // Every output line is checked: none may end in a blank, and none may hold blanks only.
    for (const QString &line : r.out.split(QLatin1Char('\n'))) {
      QVERIFY2(!line.endsWith(QLatin1Char(' ')), qPrintable(r.out));
      QVERIFY2(line.isEmpty() || !line.trimmed().isEmpty(), qPrintable(r.out));
    }
  }

  void badCommandLinesAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no dictionary") << QStringList{"--lookup", "casa"};
    QTest::newRow("no word") << QStringList{"--lookup", "", "--dict", "010"};
    QTest::newRow("unknown code") << QStringList{"--lookup", "casa", "--dict", "999"};
    QTest::newRow("unknown key") << QStringList{"--lookup", "casa", "--dict", "XXXX1"};
    QTest::newRow("missing file") << QStringList{"--convert", "/nonexistent/page.html", "--dict",
                                                 "010"};
    QTest::newRow("stray argument") << QStringList{"--convert", "x", "--dict", "010", "extra"};
    QTest::newRow("stray word after the word")
        << QStringList{"--lookup", "casa", "blanca", "--dict", "010"};
    QTest::newRow("--dict twice") << QStringList{"--lookup", "casa",   "--dict",
                                                 "010",      "--dict", "011"};
    QTest::newRow("--lookup twice")
        << QStringList{"--lookup", "casa", "--dict", "010", "--lookup", "cosa"};
    // /dev/zero never ends, so it must be refused rather than read.
    QTest::newRow("a device without end") << QStringList{"--convert", "/dev/zero", "--dict", "003"};
  }
  void badCommandLinesAreRefused() {
    QFETCH(QStringList, arguments);
    const Run r = vocalink(arguments);
    // Each row must be refused with status 3, a "vocalink: " message, nothing on standard output
    // and no request.
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.startsWith(QStringLiteral("vocalink: ")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(m_proxy->requests.size(), 0);
  }
};

// Builds the test application and runs each private slot, once for each row of its _data function.
QTEST_MAIN(tst_LookupCommands)
#include "tst_LookupCommands.moc"
