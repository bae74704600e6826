/*
 * Runs whole message processors against each other over loopback TCP to check the game protocol
 * end to end. TestProgram pairs a processor with a recording form and player list, and hosts or
 * joins by port. RawPeer speaks the wire format directly, so tests can inspect exact bytes or send
 * frames a real program would not. A frame is a five-character length padded with spaces, one
 * origin digit, and an eight-character command followed by its text; the length counts the digit
 * plus the body, so "6    2LTRIX" is 1 + 5. Most checks poll within WaitMs because delivery runs
 * through the event loop.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/WireProtocol.h"
#include "tstsupport_NetPeers.h"

namespace {

// Upper bound for each polled condition; a check passes as soon as its condition holds.
constexpr int WaitMs = 5000;
// Exactly 25 capital letters, the board size clients accept.
const std::string Board = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// Encodes a body with the given origin digit. value() unwraps the result, so it is only used with
// bodies BuildFrame accepts.
std::string Frame(const std::string &body, int origin) {
  return wire::BuildFrame(body, origin).value();
}

// Every word a program received must be listed under the sender's name.
void VerifyWordsUnderTheirAuthors(const TestProgram &program, int expectedCount) {
  // Checks the count first, so a missing or extra word fails here instead of slipping past the
  // loop. substr(2) strips the W- prefix that senders put before their nickname.
  QCOMPARE(static_cast<int>(program.Form.Words.size()), expectedCount);
  for (const TestForm::Received &word : program.Form.Words) {
    // Words are "W-" + the author's nickname.
    QCOMPARE(program.NameOf(word.Player), word.Text.substr(2));
  }
}

} // namespace

class tst_MsgProcessorNetwork final : public QObject {
  Q_OBJECT

private slots:
  void hostWithThreeClientsRelaysUnderTheRightNumbers();
  void exactBytesAndIntroductionsSeenByARawClient();
  void clientAnswersTheGreetingByteForByte();
  void hostTakesOnlyWhatAClientMaySend();
  void framesSplitByteByByteOrCoalesced();
  void fifthClientIsRefused();
  void joinRequestsAreServedOneAtATime();
  void reconnectingPlayerGetsItsOldNumber();
  void malformedFrameCutsOffThePeer();
  void portInUseAndFailedConnect();
  void longChatArrivesWholeInPieces();
  void windowMayReleaseTheProcessorInsideACallback();
  void clientRefusesAGameItCannotPlay();
  void addressesJoinAsTyped();
  void peerThatStopsReadingIsCutOff();
  void silentConnectionsDoNotHoldUpAJoin();
  void newcomerDuringAGameJoinsTheNextOne();
  void namesAreCleanedBoundedAndToldApart();
};

// Three clients join a host in quick succession, and every program must end with four players
// numbered as described below. All of them then send words, ready marks and game-over scores, and
// one sends chat; each item is checked under the sender's number as seen locally. Host-only game
// control and a rename follow.
void tst_MsgProcessorNetwork::hostWithThreeClientsRelaysUnderTheRightNumbers() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana"), bob("Bob"), cruz("Cruz");
  // Back to back: the later requests arrive while earlier handshakes run.
  QVERIFY(ana.Join(host.Port()));
  QVERIFY(bob.Join(host.Port()));
  QVERIFY(cruz.Join(host.Port()));
  std::vector<TestProgram *> all{&host, &ana, &bob, &cruz};
  for (TestProgram *p : all)
    QTRY_COMPARE_WITH_TIMEOUT(p->Form.Players.NumberOfPlayers(), 4, WaitMs);

  // Host numbering by arrival; each client knows the host as 2, earlier
  // arrivals as their host number + 1 and later ones by their host number.
  const std::vector<std::vector<std::string>> expected{
      {"Hana", "Ana", "Bob", "Cruz"},
      {"Ana", "Hana", "Bob", "Cruz"},
      {"Bob", "Hana", "Ana", "Cruz"},
      {"Cruz", "Hana", "Ana", "Bob"},
  };
  // Row p holds program p's view: its own name at 1, then numbers 2 to 4. For the third client,
  // host number 3, the host is 2, the earlier arrival with host number 2 becomes 3, and the later
  // one keeps 4.
  for (std::size_t p = 0; p < all.size(); ++p) {
    for (int n = 1; n <= 4; ++n)
      QCOMPARE(all[p]->NameOf(n), expected[p][static_cast<std::size_t>(n - 1)]);
  }

  // A program does not get its own word back, so each expects three, one from every other program.
  for (TestProgram *p : all)
    p->Processor.SendWord("W-" + p->Nick);
  for (TestProgram *p : all)
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.Words.size()), 3, WaitMs);
  for (TestProgram *p : all)
    VerifyWordsUnderTheirAuthors(*p, 3);

  // Chat with line breaks, ready marks and game-over reports, the same way.
  cruz.Processor.SendChatMessage("hola\r\nque tal");
  for (TestProgram *p : all)
    p->Processor.SendReadyMessage();
  // The score encodes the sender's nickname length, letting each receiver check that a report is
  // filed under the right name.
  for (TestProgram *p : all)
    p->Processor.SendGameOver(10 + static_cast<int>(p->Nick.size()));
  // The chat's author does not get it back, so it is checked only on the other three. The CR LF
  // inside the text survives relaying.
  for (TestProgram *p : {&host, &ana, &bob}) {
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.Chats.size()), 1, WaitMs);
    QCOMPARE(p->Form.Chats[0].Text, std::string("hola\r\nque tal"));
    QCOMPARE(p->NameOf(p->Form.Chats[0].Player), std::string("Cruz"));
  }
  for (TestProgram *p : all) {
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.Ready.size()), 3, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.GameOvers.size()), 3, WaitMs);
    std::vector<int> ready = p->Form.Ready;
    std::sort(ready.begin(), ready.end());
    // Each program numbers the three others 2, 3 and 4, whatever their host numbers are.
    QCOMPARE(ready, (std::vector<int>{2, 3, 4}));
    for (const TestForm::Received &over : p->Form.GameOvers)
      QCOMPARE(over.Text, std::to_string(10 + p->NameOf(over.Player).size()));
  }

  // Game control from the host reaches every client.
  host.Processor.SendNewGame(true, false, 3, 1, 200, Board);
  host.Processor.ResetScore();
  host.Processor.CancelGame();
  // Board, flags, duration, tournament values, reset and cancel each reach every client. The
  // host's own commands are not reported to its own form, so its Cancels stays 0.
  for (TestProgram *p : {&ana, &bob, &cruz}) {
    QTRY_COMPARE_WITH_TIMEOUT(p->Form.Cancels, 1, WaitMs);
    QCOMPARE(static_cast<int>(p->Form.Games.size()), 1);
    QCOMPARE(p->Form.Games[0].Board, Board);
    QVERIFY(p->Form.Games[0].MaskedWords);
    QVERIFY(!p->Form.Games[0].UniqueWords);
    QCOMPARE(p->Form.Games[0].Duration, 3);
    QCOMPARE(p->Form.Games[0].TournamentM, 1);
    QCOMPARE(p->Form.Games[0].TournamentScore, 200);
    QCOMPARE(p->Form.Resets, 1);
  }
  QCOMPARE(host.Form.Cancels, 0);

  // A name change shows under the right number everywhere.
  bob.Processor.ChangePlayerName("Roberto");
  for (TestProgram *p : {&host, &ana, &cruz}) {
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.Renames.size()), 1, WaitMs);
  }
  // The renamed client is 3 on the host and on the first client, but 4 on the third client, which
  // joined after it.
  QCOMPARE(host.NameOf(3), std::string("Roberto"));
  QCOMPARE(ana.NameOf(3), std::string("Roberto"));
  QCOMPARE(cruz.NameOf(4), std::string("Roberto"));
}

// The raw peer joins after one client, so the host numbers it 3. It answers the greeting with
// origin 7, which the host does not use to number it.
void tst_MsgProcessorNetwork::exactBytesAndIntroductionsSeenByARawClient() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);

  RawPeer raw;
  raw.ConnectTo(host.Port());
  QTRY_VERIFY_WITH_TIMEOUT(!raw.Raw.empty(), WaitMs);
  QCOMPARE(raw.Raw, std::string("6    2LTRIX"));
  raw.SendFrame("PLAYER  Raw", 7);
  // Introductions: the host as 2, Ana (host number 2) as 3.
  const std::string intro = "13   2PLAYER  Hana"
                            "12   3PLAYER  Ana";
  QTRY_COMPARE_WITH_TIMEOUT(raw.Raw, std::string("6    2LTRIX") + intro, WaitMs);
  // Ana hears of the newcomer under its host number.
  QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Players.NumberOfPlayers(), 3, WaitMs);
  QCOMPARE(ana.NameOf(3), std::string("Raw"));
  // Cleared so the next comparison sees only what the host relays after the introductions.
  raw.Raw.clear();

  host.Processor.SendNewGame(true, false, 3, 1, 200, Board);
  host.Processor.SendNewGame(false, true, 5, 0, 7, Board);
  host.Processor.SendWord("CASA");
  host.Processor.SendChatMessage("a\r\nb");
  host.Processor.SendReadyMessage();
  host.Processor.SendGameOver(57);
  host.Processor.ChangePlayerName("Hanna");
  host.Processor.CancelGame();
  host.Processor.ResetScore();
  ana.Processor.SendWord("PERRO");
  // Host frames carry origin 2; the client's word is relayed with origin 3, its number for the raw
  // peer. NEWGAME packs the masked, unique, duration and tournament digits, then the score
  // right-aligned in five characters and the 25 board letters: 8 + 4 + 5 + 25 = 42 body bytes, so
  // the length is 43. CHANNAME fills all eight command characters, so the name follows it
  // directly.
  const std::string expected = "43   2NEWGAME 1031  200ABCDEFGHIJKLMNOPQRSTUVWXY"
                               "43   2NEWGAME 0150    7ABCDEFGHIJKLMNOPQRSTUVWXY"
                               "13   2NEWWORD CASA"
                               "13   2CHAT    a\r\nb"
                               "9    2READY   "
                               "11   2ENDGAME 57"
                               "14   2CHANNAMEHanna"
                               "9    2CANCEL  "
                               "9    2RESET   "
                               "14   3NEWWORD PERRO";
  QTRY_COMPARE_WITH_TIMEOUT(raw.Raw, expected, WaitMs);
}

// A plain QTcpServer with a RawPeer plays the host, so the client's answers can be compared byte
// for byte. The name's last byte is above ASCII and goes out unchanged as one byte, giving length
// 13. The chat keeps its line breaks: 8 + 10 body bytes, length 19.
void tst_MsgProcessorNetwork::clientAnswersTheGreetingByteForByte() {
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost, 0));
  std::unique_ptr<RawPeer> hostEnd;
  connect(&server, &QTcpServer::newConnection, this, [&] {
    hostEnd = std::make_unique<RawPeer>(server.nextPendingConnection());
    hostEnd->SendFrame("LTRIX", 2);
  });
  TestProgram ana("Ana\xE9");
  QVERIFY(ana.Join(server.serverPort()));
  QTRY_VERIFY_WITH_TIMEOUT(hostEnd && !hostEnd->Raw.empty(), WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(hostEnd->Raw, std::string("13   2PLAYER  Ana\xE9"), WaitMs);
  hostEnd->Raw.clear();
  ana.Processor.SendChatMessage("uno\r\ndos\r\n");
  ana.Processor.SendReadyMessage();
  QTRY_COMPARE_WITH_TIMEOUT(hostEnd->Raw,
                            std::string("19   2CHAT    uno\r\ndos\r\n"
                                        "9    2READY   "),
                            WaitMs);

  // The host's introductions register the players under their digits; a
  // digit that is no peer's number (1 is the own player) is not taken.
  hostEnd->SendFrame("PLAYER  Hana", 2);
  hostEnd->SendFrame("PLAYER  Bob", 3);
  hostEnd->SendFrame("NEWWORD SELF", 1);
  hostEnd->SendFrame("NEWWORD ZERO", 0);
  hostEnd->SendFrame("NEWWORD FROMBOB", 3);
  // Only the word from a registered peer number is delivered. Frames claiming origin 1 or 0 are
  // dropped, so exactly one word arrives, filed under 3.
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(ana.Form.Words.size()), 1, WaitMs);
  QCOMPARE(ana.Form.Words[0].Player, 3);
  QCOMPARE(ana.NameOf(3), std::string("Bob"));
  QCOMPARE(ana.NameOf(2), std::string("Hana"));

  // The host going away marks it lost.
  hostEnd->Socket->disconnectFromHost();
  // Losing the host's connection reports player 2 as lost and marks that seat disconnected.
  QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Lost, std::vector<int>{2}, WaitMs);
  QVERIFY(ana.Form.Players.IsPlayerDisconnected(2));
}

// A client that sends host-only commands, a repeated greeting or an unknown command is neither
// obeyed nor cut off. Its later word is still taken and filed under its host number 3, whatever
// origin digit it wrote.
void tst_MsgProcessorNetwork::hostTakesOnlyWhatAClientMaySend() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));
  RawPeer raw;
  raw.ConnectTo(host.Port());
  // Waits for the host's greeting before answering with a name, as a real client does.
  QTRY_VERIFY_WITH_TIMEOUT(!raw.Frames.empty(), WaitMs);
  raw.SendFrame("PLAYER  Raw");
  for (TestProgram *p : {&host, &ana})
    QTRY_COMPARE_WITH_TIMEOUT(p->Form.Players.NumberOfPlayers(), 3, WaitMs);

  for (const std::string &body :
       {std::string("NEWGAME 1031  200") + Board, std::string("CANCEL  "), std::string("RESET   "),
        std::string("DISCONNE"), std::string("LTRIX"), std::string("HELLO   there")})
    raw.SendFrame(body, 2);
  // Then an ordinary word, with a made-up origin digit the host replaces.
  raw.SendFrame("NEWWORD LAST", 7);
  for (TestProgram *p : {&host, &ana})
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(p->Form.Words.size()), 1, WaitMs);
  QCOMPARE(host.Form.Words[0].Player, 3);
  QCOMPARE(ana.Form.Words[0].Player, 3);
  QCOMPARE(ana.NameOf(3), std::string("Raw"));
  for (TestProgram *p : {&host, &ana}) {
    QVERIFY(p->Form.Games.empty());
    QCOMPARE(p->Form.Cancels, 0);
    QCOMPARE(p->Form.Resets, 0);
    QVERIFY(p->Form.Lost.empty());
  }
  // The host did not answer the client's greeting with its name.
  const auto bodies = raw.Bodies();
  QCOMPARE(std::count(bodies.begin(), bodies.end(), std::string("PLAYER  Hana")), 1);
}

// The same thirteen frames are sent whole, one byte per write, and in random slices. Every way
// must yield the twelve words in order and the chat intact, with no peer lost.
void tst_MsgProcessorNetwork::framesSplitByteByByteOrCoalesced() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  RawPeer raw;
  raw.ConnectTo(host.Port());
  QTRY_VERIFY_WITH_TIMEOUT(!raw.Frames.empty(), WaitMs);
  raw.SendFrame("PLAYER  Raw");
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);

  std::string stream;
  std::vector<std::string> words;
  for (int i = 0; i < 12; ++i) {
    words.push_back("WORD" + std::to_string(i));
    stream += Frame("NEWWORD " + words.back(), 2);
  }
  stream += Frame("CHAT    line one\r\nline two", 2);

  // After both counts are reached, a 50 ms pause shows that no frame is delivered twice. The form
  // is then cleared for the next way of sending.
  const auto expectAll = [&](const char *how) {
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(host.Form.Words.size()), 12, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(host.Form.Chats.size()), 1, WaitMs);
    for (int i = 0; i < 12; ++i)
      QCOMPARE(host.Form.Words[static_cast<std::size_t>(i)].Text,
               words[static_cast<std::size_t>(i)]);
    QCOMPARE(host.Form.Chats[0].Text, std::string("line one\r\nline two"));
    QTest::qWait(50);
    QVERIFY2(host.Form.Words.size() == 12 && host.Form.Chats.size() == 1, how);
    host.Form.Words.clear();
    host.Form.Chats.clear();
  };

  raw.Send(stream); // coalesced: every frame in one write
  expectAll("coalesced");

  for (char byte : stream) { // one byte per write, each given time to arrive
    raw.Send(std::string(1, byte));
    // Processing events after each byte gives every single byte its own chance to be written and
    // read.
    QCoreApplication::processEvents();
  }
  expectAll("byte by byte");

  // The seed is printed so a failing split can be replayed. Slices are 1 to 40 bytes, with pauses
  // of 0 to 2 ms.
  const auto seed = static_cast<std::uint32_t>(std::random_device{}());
  qInfo("random split seed %u", seed);
  std::mt19937 random(seed);
  std::size_t from = 0;
  while (from < stream.size()) {
    const std::size_t take = std::min<std::size_t>(stream.size() - from, 1 + random() % 40);
    raw.Send(stream.substr(from, take));
    QTest::qWait(static_cast<int>(random() % 3));
    from += take;
  }
  expectAll("random split");
  QVERIFY(host.Form.Lost.empty());
}

// With three clients seated the host has four players. A fifth connection is closed without
// receiving a byte, connectionRefused fires once, and nothing changes for the seated players.
void tst_MsgProcessorNetwork::fifthClientIsRefused() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  QSignalSpy refused(&host.Processor, &clsMsgProcessor::connectionRefused);
  TestProgram ana("Ana"), bob("Bob"), cruz("Cruz");
  QVERIFY(ana.Join(host.Port()));
  QVERIFY(bob.Join(host.Port()));
  QVERIFY(cruz.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 4, WaitMs);

  RawPeer fifth;
  QSignalSpy closed(fifth.Socket, &QTcpSocket::disconnected);
  fifth.ConnectTo(host.Port());
  QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, WaitMs);
  QCOMPARE(refused.count(), 1);
  QVERIFY(fifth.Raw.empty());
  // One connection per seated client; the refused socket is not kept.
  QCOMPARE(host.Processor.ConnectionCount(), 3);
  QCOMPARE(host.Form.Players.NumberOfPlayers(), 4);
  QVERIFY(host.Form.Lost.empty());

  // The four players still talk.
  ana.Processor.SendWord("W-Ana");
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(cruz.Form.Words.size()), 1, WaitMs);
  VerifyWordsUnderTheirAuthors(cruz, 1);
}

// With a 400 ms handshake limit, two raw newcomers are both greeted and then seated in the order
// they answer: the first to answer gets 2, the next 3.
void tst_MsgProcessorNetwork::joinRequestsAreServedOneAtATime() {
  TestProgram host("Hana");
  host.Processor.SetHandshakeTimeout(400);
  QVERIFY(host.Host());
  RawPeer first, second;
  first.ConnectTo(host.Port());
  second.ConnectTo(host.Port());
  QTRY_VERIFY_WITH_TIMEOUT(!first.Frames.empty(), WaitMs);
  // Each newcomer is greeted at once; seats go by the order of the answers.
  QTRY_VERIFY_WITH_TIMEOUT(!second.Frames.empty(), WaitMs);
  first.SendFrame("PLAYER  One");
  QTRY_VERIFY_WITH_TIMEOUT(!second.Frames.empty(), WaitMs);
  QCOMPARE(second.Frames[0].Body, std::string("LTRIX"));
  second.SendFrame("PLAYER  Two");
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 3, WaitMs);
  QCOMPARE(host.NameOf(2), std::string("One"));
  QCOMPARE(host.NameOf(3), std::string("Two"));

  // A newcomer that never answers gives its seat to the next one.
  RawPeer silent, third;
  silent.ConnectTo(host.Port());
  third.ConnectTo(host.Port());
  QTRY_VERIFY_WITH_TIMEOUT(!silent.Frames.empty(), WaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(!third.Frames.empty(), WaitMs);
  third.SendFrame("PLAYER  Three");
  // The newcomer that answers becomes 4. The silent one is not seated, and no player is reported
  // lost, since it never joined.
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 4, WaitMs);
  QCOMPARE(host.NameOf(4), std::string("Three"));
  QCOMPARE(host.Form.Joins.back().Player, 4);
  QVERIFY(host.Form.Lost.empty());
}

// When the first client goes away, the host reports 2 lost and the second client reports 3, its
// own number for that player.
void tst_MsgProcessorNetwork::reconnectingPlayerGetsItsOldNumber() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  auto ana = std::make_unique<TestProgram>("Ana");
  TestProgram bob("Bob");
  QVERIFY(ana->Join(host.Port()));
  QVERIFY(bob.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(bob.Form.Players.NumberOfPlayers(), 3, WaitMs);

  ana.reset(); // the program goes away: its connection drops
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Lost, std::vector<int>{2}, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(bob.Form.Lost, std::vector<int>{3}, WaitMs);
  QVERIFY(host.Form.Players.IsPlayerDisconnected(2));

  // A new program that joins takes the freed seat 2 rather than a new one. Counts stay at 3, and
  // the others see the new name under the old number.
  TestProgram again("Anita");
  QVERIFY(again.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(again.Form.Players.NumberOfPlayers(), 3, WaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(!host.Form.Players.IsPlayerDisconnected(2), WaitMs);
  QCOMPARE(host.Form.Players.NumberOfPlayers(), 3);
  QCOMPARE(host.Form.Joins.back().Player, 2);
  QCOMPARE(host.NameOf(2), std::string("Anita"));
  QTRY_COMPARE_WITH_TIMEOUT(bob.NameOf(3), std::string("Anita"), WaitMs);
  QVERIFY(!bob.Form.Players.IsPlayerDisconnected(3));
  QCOMPARE(again.NameOf(2), std::string("Hana"));
  QCOMPARE(again.NameOf(3), std::string("Bob"));

  bob.Processor.SendWord("W-Bob");
  again.Processor.SendWord("W-Anita");
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(again.Form.Words.size()), 1, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(bob.Form.Words.size()), 1, WaitMs);
  VerifyWordsUnderTheirAuthors(again, 1);
  VerifyWordsUnderTheirAuthors(bob, 1);
}

// Each case uses fresh programs, and the raw peer joins after one client, so it is 3. Bad framing
// must close the raw connection and report 3 lost on host and client. A good frame received before
// the garbage is still delivered.
void tst_MsgProcessorNetwork::malformedFrameCutsOffThePeer() {
  struct Case {
    const char *Name;
    std::string Bytes;
  };
  const std::vector<Case> cases{
      {"length not a number", "abcde2NEWWORD X"},
      {"length zero", "0    2"},
      {"origin not a digit", "13   xNEWWORD CASA"},
      {"a good frame, then rubbish", Frame("NEWWORD GOOD", 2) + "GET / HTTP/1.1\r\n\r\n"},
  };
  for (const Case &c : cases) {
    TestProgram host("Hana");
    QVERIFY(host.Host());
    TestProgram ana("Ana");
    QVERIFY(ana.Join(host.Port()));
    RawPeer raw;
    QSignalSpy closed(raw.Socket, &QTcpSocket::disconnected);
    raw.ConnectTo(host.Port());
    QTRY_VERIFY_WITH_TIMEOUT(!raw.Frames.empty(), WaitMs);
    raw.SendFrame("PLAYER  Raw");
    QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Players.NumberOfPlayers(), 3, WaitMs);

    raw.Send(c.Bytes);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(host.Form.Lost, std::vector<int>{3}, WaitMs);
    QVERIFY2(host.Form.Players.IsPlayerDisconnected(3), c.Name);
    QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Lost, std::vector<int>{3}, WaitMs);
    // One word is expected only in the case whose bytes begin with a valid NEWWORD frame.
    QCOMPARE(static_cast<int>(host.Form.Words.size()),
             c.Bytes.rfind("13   2NEWWORD GOOD", 0) == 0 ? 1 : 0);
    // The others play on.
    ana.Processor.SendWord("W-Ana");
    QTRY_VERIFY_WITH_TIMEOUT(!host.Form.Words.empty() && host.Form.Words.back().Text == "W-Ana",
                             WaitMs);
  }

  // A frame announced as long just waits for its bytes; the program goes on.
  TestProgram host("Hana");
  QVERIFY(host.Host());
  RawPeer raw;
  raw.ConnectTo(host.Port());
  QTRY_VERIFY_WITH_TIMEOUT(!raw.Frames.empty(), WaitMs);
  raw.SendFrame("PLAYER  Raw");
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);
  // The length 99999 covers the origin digit and 99998 body bytes: 8 for CHAT plus 99990 of text.
  // After 1000 text bytes the frame is incomplete, so nothing is delivered and the peer stays. The
  // second write brings the remaining 98990 bytes.
  raw.Send("99999"
           "2CHAT    " +
           std::string(1000, 'z'));
  QTest::qWait(100);
  QVERIFY(host.Form.Chats.empty());
  QVERIFY(host.Form.Lost.empty());
  raw.Send(std::string(99998 - 8 - 1000, 'z'));
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(host.Form.Chats.size()), 1, WaitMs);
  QCOMPARE(host.Form.Chats[0].Text.size(), std::size_t{99990});
}

// A second program cannot listen on a port already taken, and it reports the address as in use.
void tst_MsgProcessorNetwork::portInUseAndFailedConnect() {
  TestProgram first("Hana");
  QVERIFY(first.Host());
  TestProgram second("Otra");
  QVERIFY(!second.Processor.InitListen(first.Port(), "Otra"));
  QVERIFY(second.Processor.ListenAddressInUse());
  QVERIFY(!second.Processor.IsListening());

  // Once the first game has started nobody joins.
  const quint16 port = first.Port();
  // After StopListening the port accepts nobody.
  first.Processor.StopListening();
  TestProgram late("Tarde");
  QVERIFY(!late.Join(port));

  // A released ephemeral port makes the join fail, leaving no connection and no lost player.
  QTcpServer probe;
  QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  TestProgram lonely("Sola");
  QVERIFY(!lonely.Join(closedPort));
  QCOMPARE(lonely.Processor.ConnectionCount(), 0);
  QVERIFY(lonely.Form.Lost.empty());

  // A wait for a connection ends when the program is exiting.
  TestProgram leaving("Adios");
  // The check says true from the start, so Connect must give up well inside 5 s, despite the 60 s
  // timeout and an address that is not expected to answer.
  leaving.Processor.SetExitingCheck([] { return true; });
  leaving.Processor.SetConnectTimeout(60000);
  QElapsedTimer timer;
  timer.start();
  leaving.Processor.Connect(QStringLiteral("192.0.2.1"), 2375, "Adios");
  QVERIFY(timer.elapsed() < 5000);
}

// The text is 25000 lines of 7 bytes, 175000 bytes in all, more than one chat frame may carry. The
// host receives it as two chats whose concatenation is the original.
void tst_MsgProcessorNetwork::longChatArrivesWholeInPieces() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Players.NumberOfPlayers(), 2, WaitMs);
  std::string text;
  for (int i = 0; i < 25000; ++i)
    text += "line" + std::to_string(i % 10) + "\r\n";
  QVERIFY(text.size() > wire::MaxChatChunk);
  ana.Processor.SendChatMessage(text);
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(host.Form.Chats.size()), 2, WaitMs);
  QCOMPARE(host.Form.Chats[0].Text + host.Form.Chats[1].Text, text);
  QVERIFY(host.Form.Lost.empty());
}

// The client processor lives on the heap, and the form's cancel callback deletes it. A cancel and
// a word sent back to back arrive together. After the callback the word must not be delivered, and
// the host then sees 2 lost.
void tst_MsgProcessorNetwork::windowMayReleaseTheProcessorInsideACallback() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestForm form;
  form.Players.AddPlayer("Ana");
  auto *client = new clsMsgProcessor(form, form.Players);
  form.Processor = client;
  form.OnCancel = [&client] {
    delete client; // as Disconnect does
    client = nullptr;
  };
  QVERIFY(client->Connect(QStringLiteral("127.0.0.1"), host.Port(), "Ana"));
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);
  // Both frames arrive together; the second must not reach a released processor.
  host.Processor.CancelGame();
  host.Processor.SendWord("AFTER");
  QTRY_VERIFY_WITH_TIMEOUT(client == nullptr, WaitMs);
  QTest::qWait(50);
  QVERIFY(form.Words.empty());
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Lost, std::vector<int>{2}, WaitMs);
}

// A joining program plays only a game it can play as the host does: a board
// of 25 tile letters (A to Z, Ñ) and settings within the options' rules.
// Anything else from the host is a broken connection, never a game.
void tst_MsgProcessorNetwork::clientRefusesAGameItCannotPlay() {
  struct Case {
    const char *Name;
    std::string Body;
    bool Played;
  };
  // The board starts at body offset 17: 8 characters for the command, four digits for masked,
  // unique, duration and tournament mode, then a five-character score.
  const std::vector<Case> cases{
      {"letters, two minutes", "NEWGAME 1020  200" + Board, true},
      {"Spanish board with N tilde", "NEWGAME 1050    0\xD1" + Board.substr(1), true},
      {"blank tiles", "NEWGAME 1020  200" + std::string(25, ' '), false},
      {"a digit on a tile", "NEWGAME 1020  200" + Board.substr(0, 24) + "7", false},
      {"lower-case tiles", "NEWGAME 1020  200abcdefghijklmnopqrstuvwxy", false},
      {"seven minutes", "NEWGAME 1070  200" + Board, false},
      {"no time at all", "NEWGAME 1000  200" + Board, false},
      {"tournament mode 2", "NEWGAME 1022  200" + Board, false},
      {"damaged flags", "NEWGAME x020  200" + Board, false},
      {"31 board letters", "NEWGAME 1020  200" + Board + "ABCDEF", false},
  };
  // Each case gets a fresh scripted host: greeting, the client's answer, the host's introduction,
  // then the game body followed by a word. A playable game is recorded with its board, and the
  // word arrives. Otherwise the client reports the host lost as 2, the connection closes, and
  // neither the game nor the word is taken.
  for (const Case &c : cases) {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<RawPeer> hostEnd;
    connect(&server, &QTcpServer::newConnection, this, [&] {
      hostEnd = std::make_unique<RawPeer>(server.nextPendingConnection());
      hostEnd->SendFrame("LTRIX", 2);
    });
    TestProgram ana("Ana");
    QVERIFY(ana.Join(server.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(hostEnd && !hostEnd->Frames.empty(), WaitMs);
    hostEnd->SendFrame("PLAYER  Hana", 2);
    QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Players.NumberOfPlayers(), 2, WaitMs);
    QSignalSpy closed(hostEnd->Socket, &QTcpSocket::disconnected);

    hostEnd->SendFrame(c.Body, 2);
    hostEnd->SendFrame("NEWWORD AFTER", 2);
    if (c.Played) {
      QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(ana.Form.Games.size()), 1, WaitMs);
      QCOMPARE(ana.Form.Games[0].Board, c.Body.substr(17));
      QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(ana.Form.Words.size()), 1, WaitMs);
      QVERIFY2(ana.Form.Lost.empty(), c.Name);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Lost, std::vector<int>{2}, WaitMs);
      QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, WaitMs);
      QVERIFY2(ana.Form.Games.empty(), c.Name);
      // Nothing the host sent after it is taken.
      QVERIFY2(ana.Form.Words.empty(), c.Name);
    }
  }
}

// An address joins however it is typed: IPv6 in brackets or not, with the
// port after it (which then replaces the port given apart) or not.
void tst_MsgProcessorNetwork::addressesJoinAsTyped() {
  // A released port is passed separately whenever the typed text carries its own port, so a
  // successful join proves the typed port was used.
  QTcpServer probe;
  QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  struct Case {
    const char *name;
    std::string typed; // "PORT" stands for the host's port
    bool portTyped;
  };
  const Case cases[] = {
      {"IPv6", "::1", false},
      {"IPv6 in brackets", "[::1]", false},
      {"IPv6 in brackets with its port", "[::1]:PORT", true},
      {"IPv6 with blanks around", "  [::1]  ", false},
      {"IPv4 in brackets", "[127.0.0.1]", false},
      {"IPv4 with its port", "127.0.0.1:PORT", true},
      {"a name with its port", "localhost:PORT", true},
  };
  for (const Case &c : cases) {
    TestProgram host("Hana"); // listens on every address, IPv4 and IPv6
    QVERIFY(host.Host());
    std::string typed = c.typed;
    if (const auto at = typed.find("PORT"); at != std::string::npos)
      typed.replace(at, 4, std::to_string(host.Port()));
    TestProgram client("Ana");
    QVERIFY2(client.Processor.Connect(QString::fromStdString(typed),
                                      c.portTyped ? closedPort : host.Port(), "Ana"),
             c.name);
    QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);
  }
  // What cannot be an address connects nowhere.
  TestProgram host("Hana");
  QVERIFY(host.Host());
  // An unclosed bracket, text after the bracket, port 0, a port above 65535, an empty port and an
  // embedded blank each fail without opening a connection.
  for (const char *typed : {"[::1", "[::1]x", "[::1]:0", "[::1]:99999", "127.0.0.1:", "a b"}) {
    TestProgram client("Ana");
    QVERIFY2(!client.Processor.Connect(QString::fromLatin1(typed), host.Port(), "Ana"), typed);
    QCOMPARE(client.Processor.ConnectionCount(), 0);
  }
}

// A client that never reads would make the host keep everything relayed to
// it. Once it is a fixed amount behind it is cut off as a lost player; the
// others hear of it and play on.
void tst_MsgProcessorNetwork::peerThatStopsReadingIsCutOff() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));

  QTcpSocket sleeper;
  // Small buffers on the sleeper's side, so that the host's own output
  // queue is what fills up.
  sleeper.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
  sleeper.setReadBufferSize(4096);
  sleeper.connectToHost(QStringLiteral("127.0.0.1"), host.Port());
  QVERIFY(sleeper.waitForConnected(WaitMs));
  // The sleeper waits for the greeting and answers by hand, joining as 3, then reads nothing more.
  QTRY_VERIFY_WITH_TIMEOUT(sleeper.bytesAvailable() > 0, WaitMs);
  const std::string answer = Frame("PLAYER  Sleepy", 2);
  sleeper.write(answer.data(), static_cast<qint64>(answer.size()));
  for (TestProgram *p : {&host, &ana})
    QTRY_COMPARE_WITH_TIMEOUT(p->Form.Players.NumberOfPlayers(), 3, WaitMs);

  // Ana chats on and on; the host relays every text to the sleeper, which
  // reads nothing more.
  const std::string text(wire::MaxChatChunk, 'c');
  qint64 relayed = 0;
  // Full-size chat frames go out until the host reports a lost player. The cap of 64 times the
  // unsent-byte limit bounds the loop, and each 1 ms wait lets the sockets run.
  while (host.Form.Lost.empty() && relayed < 64 * clsMsgProcessor::MaxUnsentBytes) {
    ana.Processor.SendChatMessage(text);
    relayed += static_cast<qint64>(text.size());
    QTest::qWait(1);
  }
  // The host cuts the sleeper off as 3 and relays the loss, while player 2 stays connected.
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Lost, std::vector<int>{3}, WaitMs);
  QVERIFY(host.Form.Players.IsPlayerDisconnected(3));
  QVERIFY(!host.Processor.IsPlayerConnected(3));
  QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Lost, std::vector<int>{3}, WaitMs);

  // The others play on.
  ana.Processor.SendWord("W-Ana");
  QTRY_VERIFY_WITH_TIMEOUT(!host.Form.Words.empty() && host.Form.Words.back().Text == "W-Ana",
                           WaitMs);
  QVERIFY(host.Processor.IsPlayerConnected(2));
}

void tst_MsgProcessorNetwork::silentConnectionsDoNotHoldUpAJoin() {
  TestProgram host("Hana");
  // Far longer than the wait below: a join held up by even one silent
  // connection could not make it in time.
  host.Processor.SetHandshakeTimeout(60000);
  QVERIFY(host.Host());
  // Four raw newcomers connect and are greeted but never answer. They stay pending, counted by
  // NewcomerCount, without taking seats or holding up the client that answers.
  std::vector<std::unique_ptr<RawPeer>> silent;
  for (int i = 0; i < 4; ++i) {
    silent.push_back(std::make_unique<RawPeer>());
    silent.back()->ConnectTo(host.Port());
  }
  for (const auto &peer : silent)
    QTRY_VERIFY_WITH_TIMEOUT(!peer->Frames.empty(), WaitMs);
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 2, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(ana.NameOf(2), std::string("Hana"), WaitMs);
  QCOMPARE(host.NameOf(2), std::string("Ana"));
  QCOMPARE(host.Processor.NewcomerCount(), 4);

  // Each connection has its own limit: silent ones are closed when it ends.
  TestProgram other("Hugo");
  // With a 300 ms limit the unanswered connection is closed and dropped: no newcomer, no
  // connection, no lost player.
  other.Processor.SetHandshakeTimeout(300);
  QVERIFY(other.Host());
  RawPeer quiet;
  QSignalSpy closed(quiet.Socket, &QTcpSocket::disconnected);
  quiet.ConnectTo(other.Port());
  QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, WaitMs);
  QCOMPARE(other.Processor.NewcomerCount(), 0);
  QCOMPARE(other.Processor.ConnectionCount(), 0);
  QVERIFY(other.Form.Lost.empty());
}

void tst_MsgProcessorNetwork::newcomerDuringAGameJoinsTheNextOne() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  auto ana = std::make_unique<TestProgram>("Ana");
  TestProgram bob("Bob");
  QVERIFY(ana->Join(host.Port()));
  QVERIFY(bob.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(bob.Form.Players.NumberOfPlayers(), 3, WaitMs);

  // A game starts; Ana's program goes away during it.
  host.Processor.AdmitNewcomers(false);
  QVERIFY(host.Processor.IsListening());
  ana.reset();
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Lost, std::vector<int>{2}, WaitMs);

  // Coming back during the game: told to wait, not greeted yet.
  RawPeer back;
  // A connection made during the game gets only WAITGAME. The 100 ms wait shows that no greeting
  // follows while admission is off.
  back.ConnectTo(host.Port());
  QTRY_COMPARE_WITH_TIMEOUT(back.Bodies(), std::vector<std::string>{"WAITGAME"}, WaitMs);
  QTest::qWait(100);
  QCOMPARE(back.Bodies(), std::vector<std::string>{"WAITGAME"});

  // The game is over: greeted, and back in the old seat for the next one.
  host.Processor.AdmitNewcomers(true);
  // Once admission resumes, the waiting connection gets the greeting as its second frame.
  // Answering it, the connection is seated in the freed seat 2.
  QTRY_COMPARE_WITH_TIMEOUT(back.Bodies().size(), std::size_t{2}, WaitMs);
  QCOMPARE(back.Bodies()[1], std::string("LTRIX"));
  back.SendFrame("PLAYER  Ana");
  QTRY_VERIFY_WITH_TIMEOUT(!host.Form.Players.IsPlayerDisconnected(2), WaitMs);
  QCOMPARE(host.Form.Joins.back().Player, 2);
  QTRY_VERIFY_WITH_TIMEOUT(!bob.Form.Players.IsPlayerDisconnected(3), WaitMs);

  // A designed client ignores the notice and simply joins later.
  host.Processor.AdmitNewcomers(false);
  // The designed client's Join succeeds while admission is off, but the count stays 3 until
  // AdmitNewcomers(true) seats it.
  TestProgram cruz("Cruz");
  QVERIFY(cruz.Join(host.Port()));
  QTest::qWait(100);
  QCOMPARE(host.Form.Players.NumberOfPlayers(), 3);
  host.Processor.AdmitNewcomers(true);
  QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), 4, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(cruz.Form.Players.NumberOfPlayers(), 4, WaitMs);
}

// Each name is cleaned and made unique before any program shows it: control bytes are removed, and
// a name already in use gets a number suffix. The sender then gets a YOURNAME frame with the name
// as shown.
void tst_MsgProcessorNetwork::namesAreCleanedBoundedAndToldApart() {
  struct Case {
    const char *Name;
    std::string Sent;
    std::string Shown; // as every program shows it; the sender is told when it differs
  };
  // The second join's 8 bytes include CR, LF, a NUL and an escape; only the letters remain.
  const std::vector<Case> joins{
      {"the host's name", "Hana", "Hana (2)"},
      {"control characters", std::string("Bo\r\nb\0\x1b", 8), "Bob"},
  };
  // A blank rename becomes Player followed by the number, a name another player holds gets (2),
  // and a name that is already one's own is kept.
  const std::vector<Case> renames{
      {"blank", "   ", "Player 3"},
      {"another's name", "Bob", "Bob (2)"},
      {"own name again", "Hana (2)", "Hana (2)"},
  };
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram watcher("Watcher");
  QVERIFY(watcher.Join(host.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(watcher.Form.Players.NumberOfPlayers(), 2, WaitMs);
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (const Case &c : joins) {
    peers.push_back(std::make_unique<RawPeer>());
    RawPeer &peer = *peers.back();
    peer.ConnectTo(host.Port());
    QTRY_VERIFY_WITH_TIMEOUT(!peer.Frames.empty(), WaitMs);
    peer.SendFrame("PLAYER  " + c.Sent);
    // The watcher is 2, so the raw peers are 3 and 4.
    const int number = static_cast<int>(peers.size()) + 2;
    QTRY_COMPARE_WITH_TIMEOUT(host.Form.Players.NumberOfPlayers(), number, WaitMs);
    QCOMPARE(host.NameOf(number), c.Shown);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.Form.Players.NumberOfPlayers(), number, WaitMs);
    QCOMPARE(watcher.NameOf(number), c.Shown);
    const std::string told = "YOURNAME" + c.Shown;
    QTRY_VERIFY2_WITH_TIMEOUT(peer.Bodies().back() == told, c.Name, WaitMs);
  }
  // Renames by the first raw player (host number 3).
  RawPeer &renamer = *peers.front();
  for (const Case &c : renames) {
    const std::size_t before = renamer.Frames.size();
    renamer.SendFrame("CHANNAME" + c.Sent);
    QTRY_COMPARE_WITH_TIMEOUT(host.NameOf(3), c.Shown, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.NameOf(3), c.Shown, WaitMs);
    // YOURNAME is expected only when the shown name differs from the one sent.
    if (c.Sent != c.Shown)
      QTRY_VERIFY2_WITH_TIMEOUT(renamer.Frames.size() > before &&
                                    renamer.Bodies().back() == "YOURNAME" + c.Shown,
                                c.Name, WaitMs);
  }
  QVERIFY(host.Form.Lost.empty());

  // A name too long for a frame is cut by its own program, which still joins.
  TestProgram other("Hugo");
  QVERIFY(other.Host());
  // The joining program cuts the name to MaxNickNameLength before sending, so the join succeeds
  // and the host shows the cut name.
  TestProgram longName(std::string(100000, 'N'));
  QVERIFY(longName.Join(other.Port()));
  QTRY_COMPARE_WITH_TIMEOUT(other.Form.Players.NumberOfPlayers(), 2, WaitMs);
  QCOMPARE(other.NameOf(2), std::string(wire::MaxNickNameLength, 'N'));
}

QTEST_MAIN(tst_MsgProcessorNetwork)
#include "tst_MsgProcessorNetwork.moc"
