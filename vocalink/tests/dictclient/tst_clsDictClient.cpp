#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "dictclient/clsDictClient.h"
#include "tstsupport_ScriptedDictServer.h"

// The client against a scripted DICT server on 127.0.0.1: the exact command
// lines it sends, every status code path, answers delivered whole or one byte
// at a time, silent, endless and trickling servers, and a proxy tunnel.
class tst_clsDictClient final : public QObject {
  Q_OBJECT

private:
  // The outcome of one request.
  struct Outcome {
    bool answered = false;
    DictAnswer answer;
    std::vector<DictDatabase> databases;
    // databasesReceived tells an empty list apart from no list, as after the 554 reply.
    bool databasesReceived = false;
    QString error;
    // Every signal of any kind adds to count, so a test can require exactly one outcome per
    // request.
    int count = 0;
  };

  // Connects through a local context object, so the connections are cut when it goes out of scope,
  // before the captured outcome is gone; timeoutMs bounds only the wait for the first signal.
  static Outcome run(clsDictClient &client, const std::function<void()> &start,
                     int timeoutMs = 10000) {
    Outcome outcome;
    QObject context;
    QObject::connect(&client, &clsDictClient::AnswerReceived, &context,
                     [&](const DictAnswer &answer) {
                       outcome.answered = true;
                       outcome.answer = answer;
                       ++outcome.count;
                     });
    QObject::connect(&client, &clsDictClient::DatabasesReceived, &context,
                     [&](const std::vector<DictDatabase> &databases) {
                       outcome.databasesReceived = true;
                       outcome.databases = databases;
                       ++outcome.count;
                     });
    QObject::connect(&client, &clsDictClient::LookupFailed, &context, [&](const QString &error) {
      outcome.error = error;
      ++outcome.count;
    });
    start();
    // If nothing arrives, the error says so and count stays 0, which the callers' checks then
    // report.
    if (!QTest::qWaitFor([&] { return outcome.count > 0; }, timeoutMs))
      outcome.error = QStringLiteral("(no outcome in time)");
    // Nothing else may follow the one outcome.
    QTest::qWait(20);
    return outcome;
  }

  // The address and word are captured by reference; they outlive the call because run returns only
  // after its wait.
  static Outcome lookup(clsDictClient &client, const std::string &address, const std::string &word,
                        int timeoutMs = 10000) {
    return run(
        client, [&] { client.Lookup(address, word); }, timeoutMs);
  }

  // Queues the replies to one lookup of "house": 250 for CLIENT, two definitions for DEFINE, two
  // prefix matches, and 552 for the lev MATCH.
  static void scriptHouse(ScriptedDictServer &server) {
    server.addReply("250 ok\r\n");
    // The first text holds a dot-stuffed line and a blank line before its terminating dot, so the
    // parser's handling of both is exercised.
    server.addReply("150 2 definitions retrieved\r\n"
                    "151 \"house\" wn \"WordNet (r) 3.0 (2006)\"\r\n"
                    "house\r\n"
                    "    n 1: a dwelling\r\n"
                    "..a line that began with a dot\r\n"
                    "\r\n"
                    ".\r\n"
                    "151 \"house\" wn \"WordNet (r) 3.0 (2006)\"\r\n"
                    "house\r\n"
                    "    v 1: to shelter\r\n"
                    ".\r\n"
                    "250 ok [d/m/c = 2/0/20; 0.000r 0.000u 0.000s]\r\n");
    server.addReply("152 2 matches found\r\n"
                    "wn \"house\"\r\n"
                    "wn \"house of cards\"\r\n"
                    ".\r\n"
                    "250 ok\r\n");
    server.addReply("552 no match\r\n");
  }

  // The expected texts show the parsing rules: CRLF becomes a newline, ".." at a line start
  // becomes ".", the lone "." ends a definition and is not part of it, and the status lines around
  // the texts are dropped.
  static void checkHouse(const Outcome &outcome) {
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QVERIFY(outcome.answered);
    QCOMPARE(outcome.count, 1);
    const DictAnswer &a = outcome.answer;
    QCOMPARE(a.definitions.size(), std::size_t{2});
    QCOMPARE(a.definitions[0].headword, std::string("house"));
    QCOMPARE(a.definitions[0].database, std::string("wn"));
    QCOMPARE(a.definitions[0].databaseTitle, std::string("WordNet (r) 3.0 (2006)"));
    QCOMPARE(a.definitions[0].text,
             std::string("house\n    n 1: a dwelling\n.a line that began with a dot\n\n"));
    QCOMPARE(a.definitions[1].text, std::string("house\n    v 1: to shelter\n"));
    QCOMPARE(a.prefixMatches.size(), std::size_t{2});
    QCOMPARE(a.prefixMatches[1].database, std::string("wn"));
    QCOMPARE(a.prefixMatches[1].headword, std::string("house of cards"));
    QVERIFY(a.levMatches.empty());
  }

  // The exact lines a lookup of "house" in wn sends, without line endings, with QUIT last.
  static const QList<QByteArray> &houseCommands() {
    static const QList<QByteArray> commands = {"CLIENT Vocalink", "DEFINE wn house",
                                               "MATCH wn prefix house", "MATCH wn lev house",
                                               "QUIT"};
    return commands;
  }

private slots:
  // The test runs once per row. The server either writes each reply at once or byte by byte, so
  // the client must reassemble lines split across reads.
  void lookupSendsTheCommandsAndReadsTheAnswer_data() {
    QTest::addColumn<bool>("oneByte");
    QTest::newRow("whole") << false;
    QTest::newRow("one byte at a time") << true;
  }
  void lookupSendsTheCommandsAndReadsTheAnswer() {
    QFETCH(bool, oneByte);
    ScriptedDictServer server;
    server.oneByte = oneByte;
    scriptHouse(server);
    clsDictClient client;
    const Outcome outcome = lookup(client, server.address(), "house");
    checkHouse(outcome);
    // Busy is already false by the time the answer has arrived.
    QVERIFY(!client.Busy());
    // The goodbye goes out after the answer.
    QTRY_COMPARE(server.commands, houseCommands());
  }

  void wordsWithBlanksQuotesAndUtf8AreQuoted() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    // The 151 line quotes the headword with backslash-escaped quotes, and the client must unescape
    // it to get back the word it asked for.
    server.addReply("150 1 definitions retrieved\r\n"
                    "151 \"caf\xC3\xA9 \\\"cr\xC3\xA8me\\\"\" fd-fra-eng \"French-English\"\r\n"
                    "caf\xC3\xA9 /kafe/\r\n"
                    ".\r\n"
                    "250 ok\r\n");
    server.addReply("552 no match\r\n");
    server.addReply("552 no match\r\n");
    clsDictClient client;
    // The word holds a blank, double quotes and multibyte UTF-8 bytes, so it cannot be sent bare.
    const Outcome outcome =
        lookup(client, server.address("fd-fra-eng"), "caf\xC3\xA9 \"cr\xC3\xA8me\"");
    QVERIFY2(outcome.answered, qPrintable(outcome.error));
    QCOMPARE(outcome.answer.definitions.size(), std::size_t{1});
    QCOMPARE(outcome.answer.definitions[0].headword, std::string("caf\xC3\xA9 \"cr\xC3\xA8me\""));
    QCOMPARE(outcome.answer.definitions[0].text, std::string("caf\xC3\xA9 /kafe/\n"));
    // Five commands are expected: CLIENT, DEFINE, both MATCHes and QUIT. The DEFINE line shows
    // backslashes before the inner quotes and the UTF-8 bytes passed through unchanged.
    QTRY_COMPARE(server.commands.size(), 5);
    QCOMPARE(server.commands[1],
             QByteArray("DEFINE fd-fra-eng \"caf\xC3\xA9 \\\"cr\xC3\xA8me\\\"\""));
  }

  void statusCodes_data() {
    QTest::addColumn<QByteArray>("banner");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QString>("error"); // empty: an answer
    QTest::addColumn<int>("definitions");
    QTest::addColumn<int>("prefixMatches");

    // An ordinary 220 banner, for the rows that fail later or not at all.
    const QByteArray banner = "220 srv <auth.mime> <4.5@srv>\r\n";
    // With 552 for DEFINE and for both MATCHes, the lookup still answers, only with nothing in it.
    QTest::newRow("552 everywhere is an empty answer")
        << banner
        << QList<QByteArray>{"250 ok\r\n", "552 no match\r\n", "552 no match\r\n",
                             "552 no match\r\n"}
        << QString() << 0 << 0;
    // A 152 reply to the prefix MATCH gives one suggestion even though DEFINE found nothing.
    QTest::newRow("a miss with suggestions")
        << banner
        << QList<QByteArray>{"250 ok\r\n", "552 no match\r\n",
                             "152 1 matches found\r\nwn \"houses\"\r\n.\r\n250 ok\r\n",
                             "552 no match\r\n"}
        << QString() << 0 << 1;
    // A 500 reply to CLIENT is passed over, and the lookup goes on to DEFINE.
    QTest::newRow("a server that does not know CLIENT")
        << banner
        << QList<QByteArray>{"500 unknown command\r\n", "552 no match\r\n", "552 no match\r\n",
                             "552 no match\r\n"}
        << QString() << 0 << 0;
    // A refusing banner ends the request before any command is answered; the error is that line
    // without its line ending.
    QTest::newRow("530 in the banner") << QByteArray("530 access denied\r\n") << QList<QByteArray>{}
                                       << QString("530 access denied") << 0 << 0;
    QTest::newRow("420 in the banner")
        << QByteArray("420 Server temporarily unavailable\r\n") << QList<QByteArray>{}
        << QString("420 Server temporarily unavailable") << 0 << 0;
    QTest::newRow("421 after CLIENT")
        << banner << QList<QByteArray>{"421 Server shutting down at operator request\r\n"}
        << QString("421 Server shutting down at operator request") << 0 << 0;
    // A 550 reply to DEFINE ends the lookup, so no replies are queued for the MATCH commands.
    QTest::newRow("550 unknown database")
        << banner
        << QList<QByteArray>{"250 ok\r\n", "550 invalid database, use SHOW DB for list\r\n"}
        << QString("550 invalid database, use SHOW DB for list") << 0 << 0;
    // A 551 reply to the prefix MATCH fails the whole lookup, even though DEFINE was already
    // answered.
    QTest::newRow("551 unknown strategy")
        << banner
        << QList<QByteArray>{"250 ok\r\n", "552 no match\r\n",
                             "551 invalid strategy, use SHOW STRAT for a list\r\n"}
        << QString("551 invalid strategy, use SHOW STRAT for a list") << 0 << 0;
    QTest::newRow("530 in the middle")
        << banner << QList<QByteArray>{"250 ok\r\n", "530 access denied\r\n"}
        << QString("530 access denied") << 0 << 0;
    // A code the client does not expect after DEFINE is reported as it stands.
    QTest::newRow("an unexpected code")
        << banner << QList<QByteArray>{"250 ok\r\n", "502 Command not implemented\r\n"}
        << QString("502 Command not implemented") << 0 << 0;
    // A first line that is not a status line is rejected with the client's own message.
    QTest::newRow("not a DICT server")
        << QByteArray("HTTP/1.1 400 Bad Request\r\n") << QList<QByteArray>{}
        << QString("The DICT server sent a line that is not a status line") << 0 << 0;
    // A 151 line whose headword quote never closes fails, with that line quoted in the error.
    QTest::newRow("a broken definition line")
        << banner
        << QList<QByteArray>{"250 ok\r\n",
                             "150 1 definitions\r\n151 \"unclosed wn\r\ntext\r\n.\r\n250 ok\r\n"}
        << QString("The DICT server sent an invalid definition line: 151 \"unclosed wn") << 0 << 0;
  }
  // Every row must give exactly one signal, and answered is expected exactly when the row names no
  // error.
  void statusCodes() {
    QFETCH(QByteArray, banner);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, error);
    QFETCH(int, definitions);
    QFETCH(int, prefixMatches);
    ScriptedDictServer server;
    server.banner = banner;
    for (const QByteArray &reply : replies)
      server.addReply(reply);
    clsDictClient client;
    const Outcome outcome = lookup(client, server.address(), "house");
    QCOMPARE(outcome.count, 1);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.answered, error.isEmpty());
    QCOMPARE(int(outcome.answer.definitions.size()), definitions);
    QCOMPARE(int(outcome.answer.prefixMatches.size()), prefixMatches);
    // Whether the request answered or failed, the client is idle afterwards.
    QVERIFY(!client.Busy());
  }

  void connectionProblems_data() {
    QTest::addColumn<int>("closeAfter");
    QTest::addColumn<QByteArray>("lastReply");
    QTest::addColumn<QString>("error");
    // -1 selects a bare TCP server that hangs up at once, in place of the scripted one.
    QTest::newRow("closed before the banner")
        << -1 << QByteArray() << QString("The server closed the connection without answering");
    // Two commands are answered, the second with a definition that lacks its "." and 250, and then
    // the server closes.
    QTest::newRow("closed in the middle of a definition")
        << 2 << QByteArray("150 1 definitions\r\n151 \"house\" wn \"WordNet\"\r\nhouse\r\n")
        << QString("The server closed the connection in the middle of the answer");
  }
  void connectionProblems() {
    QFETCH(int, closeAfter);
    QFETCH(QByteArray, lastReply);
    QFETCH(QString, error);
    ScriptedDictServer server;
    if (closeAfter >= 0) {
      server.addReply("250 ok\r\n");
      server.addReply(lastReply);
      // The scripted server closes the connection after answering this many commands.
      server.closeAfterCommands = closeAfter;
    }
    clsDictClient client;
    Outcome outcome;
    if (closeAfter < 0) {
      // A server that accepts and hangs up at once.
      QTcpServer hangUp;
      // Port 0 lets the system pick a free port, read back through serverPort.
      QVERIFY(hangUp.listen(QHostAddress::LocalHost, 0));
      QObject::connect(&hangUp, &QTcpServer::newConnection, &hangUp, [&hangUp] {
        QTcpSocket *socket = hangUp.nextPendingConnection();
        socket->disconnectFromHost();
      });
      outcome =
          lookup(client, "dict://127.0.0.1:" + std::to_string(hangUp.serverPort()) + "/wn", "x");
    } else {
      outcome = lookup(client, server.address(), "house");
    }
    QCOMPARE(outcome.error, error);
  }

  // "hace" has no entry of its own, but a suggestion is "hace " (FreeDict's
  // "hace ... ago"): that headword is defined as well, as dictd finds it.
  void aSuggestionWithBlanksAroundTheWordIsDefined() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("552 no match\r\n");
    // The prefix MATCH lists "hace " with a trailing blank and hacer unquoted. The fifth reply
    // answers the extra DEFINE that the client sends for "hace ".
    server.addReply("152 2 matches\r\nspa \"hace \"\r\nspa hacer\r\n.\r\n250 ok\r\n");
    server.addReply("552 no match\r\n");
    server.addReply("150 1 definitions\r\n151 \"hace \" spa \"Spanish-English\"\r\n"
                    "hace ...\r\n..ago\r\n.\r\n250 ok\r\n");
    clsDictClient client;
    const Outcome outcome = lookup(client, server.address("spa"), "hace");
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.answer.definitions.size(), std::size_t{1});
    QCOMPARE(outcome.answer.definitions[0].headword, std::string("hace "));
    QCOMPARE(outcome.answer.prefixMatches.size(), std::size_t{2});
    // The trailing blank forces the word into quotes in that extra DEFINE.
    QTRY_VERIFY(server.commands.contains("DEFINE spa \"hace \""));
  }

  // A server that hangs up after the whole DEFINE answer, before the MATCH
  // replies: the definitions are shown, marked as lacking suggestions.
  void closedAfterTheDefinitionsKeepsThem() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("150 1 definitions\r\n151 \"house\" wn \"WordNet\"\r\nhouse\r\n  a building\r\n"
                    ".\r\n250 ok\r\n");
    // Closing after two commands leaves DEFINE answered in full and both MATCHes unanswered.
    server.closeAfterCommands = 2;
    clsDictClient client;
    const Outcome outcome = lookup(client, server.address(), "house");
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QVERIFY(outcome.answered);
    QCOMPARE(outcome.answer.definitions.size(), std::size_t{1});
    QCOMPARE(outcome.answer.definitions[0].text, std::string("house\n  a building\n"));
    // suggestionsMissing marks the lost MATCH replies, while cut stays false because none of the
    // text was dropped.
    QVERIFY(outcome.answer.suggestionsMissing);
    QVERIFY(!outcome.answer.cut);
  }

  // An answer under the size bound but far over what one lookup shows (60 MB
  // of cross-references): the client keeps the budget's worth and marks the
  // answer cut; the entries past the limit of entries are dropped too.
  void aHugeAnswerIsCutToTheBudget_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("linesPerEntry");
    QTest::addColumn<bool>("fillsTheText");
    // In the last row each entry is one line, so the count of entries, not the bytes, reaches the
    // limit.
    QTest::newRow("one entry of 60 MB") << 1 << 1000000 << true;
    QTest::newRow("300 entries of 20 KB") << 300 << 330 << true;
    QTest::newRow("250 entries of a line") << 250 << 1 << false;
  }
  void aHugeAnswerIsCutToTheBudget() {
    QFETCH(int, entries);
    QFETCH(int, linesPerEntry);
    QFETCH(bool, fillsTheText);
    // Fifteen "{x} " pieces make 60 bytes, the first length not below 58, and "\r\n" brings a line
    // to 62 bytes. So 1,000,000 lines give about 62 MB in one entry, and 330 lines give about 20
    // KB per entry, or some 6 MB over 300 entries.
    QByteArray line;
    while (line.size() < 58)
      line += "{x} ";
    line += "\r\n";
    QByteArray entry = "151 \"x\" wn \"Cross\"\r\nx\r\n" + line.repeated(linesPerEntry) + ".\r\n";
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("150 " + QByteArray::number(entries) + " definitions\r\n" +
                    entry.repeated(entries) + "250 ok\r\n");
    server.addReply("152 1 matches\r\nwn \"x\"\r\n.\r\n250 ok\r\n");
    server.addReply("552 no match\r\n");
    clsDictClient client;
    // A 60-second wait leaves room to receive tens of megabytes.
    const Outcome outcome = lookup(client, server.address(), "x", 60000);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QVERIFY(outcome.answer.cut);
    std::size_t text = 0;
    for (const DictDefinition &definition : outcome.answer.definitions)
      text += definition.text.size();
    // The kept text never exceeds the byte budget. With large entries it must also fill more than
    // half of it; with one-line entries, exactly kEntries of the 250 are kept.
    QVERIFY(text <= DictAnswerBudget::kTextBytes);
    if (fillsTheText)
      QVERIFY(text > DictAnswerBudget::kTextBytes / 2);
    else
      QCOMPARE(outcome.answer.definitions.size(), DictAnswerBudget::kEntries);
    QVERIFY(outcome.answer.definitions.size() <= DictAnswerBudget::kEntries);
    // The MATCH replies after the cut DEFINE are still read, giving the one prefix suggestion.
    QCOMPARE(outcome.answer.prefixMatches.size(), std::size_t{1});
  }

  void refusedConnectionAndBadRequestsFail() {
    // A port that was free a moment ago: nobody listens there.
    quint16 port = 0;
    {
      // The probe is destroyed at the end of the block, which frees the port before the client
      // tries it.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }
    clsDictClient client;
    // Any error text is accepted here; only the failure and the absence of an answer are required.
    Outcome outcome = lookup(client, "dict://127.0.0.1:" + std::to_string(port) + "/wn", "x");
    QVERIFY(!outcome.error.isEmpty());
    QVERIFY(!outcome.answered);

    outcome = lookup(client, "http://127.0.0.1/wn", "x");
    QCOMPARE(outcome.error, QString("A DICT server address begins with \"dict://\""));
    outcome = lookup(client, "dict://127.0.0.1:2628/wn", std::string(1100, 'a'));
    QCOMPARE(outcome.error, QString("The word is too long for a DICT server"));
  }

  void aSilentServerTimesOut() {
    ScriptedDictServer server;
    // An empty banner keeps the server silent after it accepts, so the 300 ms wait runs out and
    // the error states it as 0.3 seconds.
    server.banner.clear();
    WinetConfig config;
    config.timeoutMs = 300;
    clsDictClient client(config);
    const Outcome outcome = lookup(client, server.address(), "house");
    QCOMPARE(outcome.error, QString("No answer from 127.0.0.1 for 0.3 seconds"));
  }

  void aServerThatNeverStopsHitsTheSizeBound() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("150 1 definitions retrieved\r\n151 \"house\" wn \"WordNet\"\r\n");
    // After the start of a definition, the server keeps sending 1002-byte lines, so the
    // 200000-byte bound is passed after about two hundred of them, and the client must close the
    // connection itself.
    server.endlessLine = QByteArray(1000, 'x') + "\r\n";
    WinetConfig config;
    config.maxResponseBytes = 200000;
    clsDictClient client(config);
    const Outcome outcome = lookup(client, server.address(), "house");
    QCOMPARE(outcome.error, QString("The answer is larger than 200000 bytes"));
    QTRY_VERIFY(server.clientClosed);
  }

  void aTricklingServerMeetsTheDeadline() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("150 1 definitions retrieved\r\n151 \"house\" wn \"WordNet\"\r\n");
    // A short line every 40 ms means the server is never silent for the 400 ms timeout, yet the
    // answer never ends. The expected error names 1.6 seconds, four times timeoutMs.
    server.endlessLine = "a\r\n";
    server.endlessIntervalMs = 40;
    WinetConfig config;
    config.timeoutMs = 400;
    clsDictClient client(config);
    const Outcome outcome = lookup(client, server.address(), "house");
    QCOMPARE(outcome.error, QString("The answer from 127.0.0.1 did not arrive within 1.6 seconds"));
  }

  void aProxyTunnelsTheConversation_data() {
    QTest::addColumn<bool>("oneByte");
    QTest::newRow("whole") << false;
    QTest::newRow("one byte at a time") << true;
  }
  void aProxyTunnelsTheConversation() {
    QFETCH(bool, oneByte);
    ScriptedDictServer proxy;
    // The scripted server acts as the proxy: it records the CONNECT request and then holds the
    // DICT conversation on the same connection.
    proxy.actAsProxy = true;
    proxy.oneByte = oneByte;
    scriptHouse(proxy);
    WinetConfig config;
    config.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    config.proxyUserName = "user";
    config.proxyPassword = "secret";
    clsDictClient client(config);
    // The server name travels only inside the CONNECT request, with port 2628 added because the
    // address names none.
    const Outcome outcome = lookup(client, "dict://dict.example.org/wn", "house");
    checkHouse(outcome);
    // The Basic credentials header is built from proxyUserName and proxyPassword.
    QCOMPARE(proxy.proxyRequest, QByteArray("CONNECT dict.example.org:2628 HTTP/1.1\r\n"
                                            "Host: dict.example.org:2628\r\n"
                                            "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n"
                                            "Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"
                                            "\r\n"));
    QTRY_COMPARE(proxy.commands, houseCommands());
  }

  void aProxyThatRefusesFails() {
    ScriptedDictServer proxy;
    proxy.actAsProxy = true;
    // The proxy's status line, without its line ending, becomes part of the error; the CONNECT
    // line carries port 2629 from the address.
    proxy.proxyAnswer = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    WinetConfig config;
    config.proxy = "http://127.0.0.1:" + std::to_string(proxy.port()) + "/";
    clsDictClient client(config);
    const Outcome outcome = lookup(client, "dict://dict.example.org:2629/wn", "house");
    QCOMPARE(outcome.error, QString("The proxy refused the connection: HTTP/1.1 403 Forbidden"));
    QVERIFY(proxy.proxyRequest.startsWith("CONNECT dict.example.org:2629 HTTP/1.1\r\n"));
  }

  void noProxyGoesAroundTheProxy() {
    ScriptedDictServer server;
    scriptHouse(server);
    WinetConfig config;
    config.proxy = "127.0.0.1:1"; // would fail if it were used
    config.noProxy = "localhost,127.0.0.1";
    clsDictClient client(config);
    checkHouse(lookup(client, server.address(), "house"));
  }

  void showDatabasesListsThem() {
    ScriptedDictServer server;
    server.addReply("250 ok\r\n");
    server.addReply("110 2 databases present\r\n"
                    "wn \"WordNet (r) 3.0 (2006)\"\r\n"
                    "fd-spa-eng \"Spanish-English FreeDict Dictionary ver. 0.3.1\"\r\n"
                    ".\r\n"
                    "250 ok\r\n");
    clsDictClient client;
    const Outcome outcome = run(client, [&] { client.ShowDatabases(server.address("*")); });
    QVERIFY2(outcome.databasesReceived, qPrintable(outcome.error));
    // Databases are compared in the order the 110 reply lists them, each as a name with its
    // description.
    const std::vector<DictDatabase> expected = {
        {"wn", "WordNet (r) 3.0 (2006)"},
        {"fd-spa-eng", "Spanish-English FreeDict Dictionary ver. 0.3.1"}};
    QVERIFY(outcome.databases == expected);
    // A SHOW DB request also opens with CLIENT and ends with QUIT.
    QTRY_COMPARE(server.commands, (QList<QByteArray>{"CLIENT Vocalink", "SHOW DB", "QUIT"}));

    // 554: a server without databases.
    ScriptedDictServer empty;
    empty.addReply("250 ok\r\n");
    // A 554 reply gives an empty list through DatabasesReceived, not a failure, and the same
    // client serves this second request.
    empty.addReply("554 No databases present\r\n");
    const Outcome none = run(client, [&] { client.ShowDatabases(empty.address("*")); });
    QVERIFY(none.databasesReceived);
    QVERIFY(none.databases.empty());
  }

  void cancelEndsARequestWithoutASignal() {
    ScriptedDictServer silent;
    silent.banner.clear();
    clsDictClient client;
    int signalCount = 0;
    QObject::connect(&client, &clsDictClient::AnswerReceived, &client,
                     [&](const DictAnswer &) { ++signalCount; });
    QObject::connect(&client, &clsDictClient::LookupFailed, &client,
                     [&](const QString &) { ++signalCount; });
    client.Lookup(silent.address(), "house");
    // Busy is true as soon as Lookup returns, and false at once after Cancel.
    QVERIFY(client.Busy());
    // Waiting for the connection makes the cancel land on an open socket, so the server sees it
    // closed.
    QTRY_COMPARE(silent.connectionCount, 1);
    client.Cancel();
    QVERIFY(!client.Busy());
    QTRY_VERIFY(silent.clientClosed);
    // Cancel emits neither AnswerReceived nor LookupFailed.
    QCOMPARE(signalCount, 0);

    // The client serves the next request as if nothing had happened.
    ScriptedDictServer server;
    scriptHouse(server);
    checkHouse(lookup(client, server.address(), "house"));
  }

  void aRequestStartedFromAStatusSignalReplacesTheRunningOne() {
    ScriptedDictServer silent;
    silent.banner.clear();
    ScriptedDictServer server;
    scriptHouse(server);
    clsDictClient client;
    bool replaced = false;
    // The first StatusChange, emitted while the first lookup starts, starts the second Lookup from
    // inside the signal.
    QObject::connect(&client, &clsDictClient::StatusChange, &client, [&](const QString &) {
      if (!replaced) {
        replaced = true;
        client.Lookup(server.address(), "house");
      }
    });
    checkHouse(run(client, [&] { client.Lookup(silent.address(), "first"); }));
    // The silent server never sees a connection, so the first request was dropped before
    // connecting, and checkHouse's count of one shows it sent no signal either.
    QCOMPARE(silent.connectionCount, 0);
  }

  void aNewRequestReplacesTheRunningOne() {
    ScriptedDictServer silent;
    silent.banner.clear();
    ScriptedDictServer server;
    scriptHouse(server);
    clsDictClient client;
    const Outcome outcome = run(client, [&] {
      client.Lookup(silent.address(), "first");
      // The second call replaces the first at once; checkHouse requires exactly one outcome, the
      // answer from the scripted server.
      client.Lookup(server.address(), "house");
    });
    checkHouse(outcome);
  }
};

QTEST_GUILESS_MAIN(tst_clsDictClient)
#include "tst_clsDictClient.moc"
