/*
 * Runs real networked rounds inside one process to check that the host alone decides which words
 * count. Each Player wires a GameSession to a QuietView, a MsgProcessorLink and a RoundCallBacks,
 * so messages from the link reach the session's network round. Every board is fixed to kBoard, and
 * the clock is the Player's own Now field, so time moves only when a test adds to Now and calls
 * Tick. The first test drives a host against two hand-driven RawPeer ends; the second joins two
 * full Players that use different dictionaries. Each test hosts or joins, waits until every player
 * is known and the others are ready, and only then has the host press ready to start.
 */
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "game/session/GameSession.h"
#include "game/session/GameView.h"
#include "net/MsgProcessorLink.h"
#include "net/WireProtocol.h"
#include "net/clsMsgProcessor.h"
#include "options/GameRules.h"
#include "scoring/Scoring.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tstsupport_NetPeers.h"
#include "tstsupport_RoundCallBacks.h"

namespace {

// Upper bound for each QTRY wait; those macros poll with the event loop turning, which is what
// lets the sockets deliver data meanwhile.
constexpr int WaitMs = 5000;

// C A R T S
// D O G S E
// Z Z Z Z Z (three rows)
constexpr const char *kBoard = "CARTSDOGSEZZZZZZZZZZZZZZZ";

// A window that only keeps what the checks below read.
struct QuietView final : GameView {
  // Every Status call in arrival order, with its detail; Saw looks only at the first member, and
  // nothing is ever cleared.
  std::vector<std::pair<StatusText, std::string>> statuses;
  std::vector<std::string> rejected;
  std::vector<std::string> chat;
  void BoardChanged() override {}
  void StripLetter(int, const std::string &) override {}
  void StripCleared() override {}
  void TimeLeft(std::int64_t) override {}
  void Score(std::int32_t) override {}
  void Status(StatusText text, const std::string &detail) override {
    statuses.emplace_back(text, detail);
  }
  void PlayState(bool) override {}
  void ClockRunning(bool) override {}
  void GameStarting() override {}
  void ListCleared(int, bool) override {}
  void PlayersChanged(int) override {}
  void PlayerName(int, const std::string &) override {}
  void PlayerLookChanged(int, PlayerLook) override {}
  void ReadyEnabled(bool) override {}
  void NetworkMenus(bool) override {}
  void ComputerLevelShown(int) override {}
  void TournamentResult(const std::vector<std::string> &) override {}
  void PlaySound(SoundEvent) override {}
  void SolverAvailable(bool) override {}
  void SolverWanted() override {}
  void GameFinished() override {}
  // Only the text is kept; the player number is dropped.
  void ChatLine(int, const std::string &text) override { chat.push_back(text); }
  void PlayerLost(int, const std::string &) override {}
  // Only the refused word is kept, not the player number or the reason argument.
  void WordRejected(int, const std::string &, const std::string &word) override {
    rejected.push_back(word);
  }
  void NewGameProblem() override {}
  void BoardCodeRejected(BoardCode::Error) override {}
  // True if a status of this kind arrived at any point so far, not only the latest one.
  bool Saw(StatusText text) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [text](const auto &status) { return status.first == text; });
  }
};

// One copy of the game below its window: session, link and processor, on a
// dictionary of its own.
struct Player {
  // Members are built in declaration order, so View and Link already exist when the body hands
  // them to the new GameSession by reference.
  Player(const std::string &name, const std::string &dictionaryPath) : Name(name) {
    Rules.Duration = 1;
    Rules.ShowSolver = false;
    GameSession::Setup setup;
    setup.rules = &Rules;
    // The lambdas capture this, so the session reads Now and Name live; raising Now later is how a
    // test moves time.
    setup.clock = [this] { return Now; };
    setup.ownName = [this] { return Name; };
    // A fixed seed gives the same value on every run.
    setup.opponentSeed = [] { return std::uint64_t{7}; };
    Session = std::make_unique<GameSession>(std::move(setup), View, Link);
    // CallBacks forwards to Session->Network(), so it can only be made after Session, and
    // Link.Attach needs both it and the session's player list.
    CallBacks = std::make_unique<RoundCallBacks>(Session->Network());
    Link.Attach(*CallBacks, Session->PlayerList());
    // Loaded is true only when LoadDictionary returns 0; each test checks it before going on.
    Loaded = Session->Dictionary().LoadDictionary(dictionaryPath) == 0;
    // Every new board comes out as kBoard.
    std::string layout;
    // Each tile's faces all carry the same letter, so whatever face is drawn, tile i shows
    // kBoard[i]; for example, tile 0 gets kFaces copies of 'C'. kBoard holds 25 letters, so this
    // relies on kTileCount being at most 25.
    for (int i = 0; i < clsBoard::kTileCount; ++i)
      layout.append(clsBoard::kFaces, kBoard[i]);
    Session->Board().SetCustomLayout(layout);
    // A random source that always returns 0.0 makes the shuffle come out the same every time.
    Session->Board().SetRandomSource([] { return 0.0; });
  }
  // Runs before any member is destroyed, so the link is closed while CallBacks and Session still
  // exist.
  ~Player() { Link.Close(); }

  // Returns 0 if listening fails; otherwise listening on port 0 lets the system pick a free port,
  // which is read back afterwards.
  quint16 Host() {
    Session->Network().BeginHosting();
    if (!Link.Processor()->InitListen(0, Name))
      return 0;
    // Only reached after the listen succeeds, so the player list is reset to just this player.
    Session->Network().ResetPlayersToSelf();
    return Link.Processor()->ListeningPort();
  }
  // Returns false if the connection fails; Joined is only called after Connect succeeds.
  bool Join(quint16 port) {
    Session->Network().BeginJoining();
    Session->Network().ResetPlayersToSelf();
    if (!Link.Processor()->Connect(QStringLiteral("127.0.0.1"), port, Name))
      return false;
    Session->Network().Joined();
    return true;
  }
  // Types the word one character at a time, as a one-character string each, then presses Enter,
  // the same path keyboard input takes.
  void Enter(const std::string &word) {
    for (std::size_t i = 0; i < word.size(); ++i)
      Session->TypeLetter(word.substr(i, 1));
    Session->EnterPressed();
  }
  // Takes a 1-based player number: player 1 is Session->List(0). Each session counts itself as
  // player 1.
  const clsWordlist *List(int player) const { return Session->List(player - 1); }

  std::string Name;
  std::int64_t Now = 100000;
  GameRules Rules;
  QuietView View;
  MsgProcessorLink Link;
  std::unique_ptr<GameSession> Session;
  std::unique_ptr<RoundCallBacks> CallBacks;
  bool Loaded = false;
};

// Matches whole frame bodies exactly, against every frame this peer has received so far.
bool Received(const RawPeer &peer, const std::string &body) {
  const auto bodies = peer.Bodies();
  return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

} // namespace

// The host is the one judge of a word: a word it refuses reaches nobody
// else, its sender hears why, and with different dictionaries every window
// still shows the same scores.
class tst_NetworkGameJudge final : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void madeUpWordsNeverReachTheOthers();
  void mixedDictionariesAgreeOnTheScores();

private:
  std::string WriteDictionary(const char *name, const char *words);
  QTemporaryDir m_dir;
};

// Builds an English lex from newline-separated words and writes it into the temporary folder.
// Writing the same name again overwrites the earlier file.
std::string tst_NetworkGameJudge::WriteDictionary(const char *name, const char *words) {
  const auto built = LexBuilder::BuildLex(words, LexBuilder::Language::English, " judge");
  const std::string path = (m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // caller loads it.
  std::ofstream(path, std::ios::binary)
      .write(built.bytes.data(), static_cast<std::streamsize>(built.bytes.size()));
  return path;
}

void tst_NetworkGameJudge::initTestCase() {
  QVERIFY(m_dir.isValid());
}

// The host is player 1 and the peers join as 2 and 3, so every frame the cheat sends later is
// built with origin 2.
void tst_NetworkGameJudge::madeUpWordsNeverReachTheOthers() {
  Player host("Hana", WriteDictionary("english.lex", "arts\ncart\ncarts\ndogs\n"));
  QVERIFY(host.Loaded);
  const quint16 port = host.Host();
  QVERIFY(port != 0);
  RawPeer cheat, honest;
  // Each peer first waits for the host's greeting, then names itself and waits for the host's own
  // PLAYER frame before the next peer connects. This keeps the player numbers in order.
  for (auto [peer, name] : {std::pair{&cheat, "Cheat"}, std::pair{&honest, "Honest"}}) {
    peer->ConnectTo(port);
    QTRY_VERIFY_WITH_TIMEOUT(Received(*peer, "LTRIX"), WaitMs);
    peer->SendFrame(std::string("PLAYER  ") + name);
    QTRY_VERIFY_WITH_TIMEOUT(Received(*peer, "PLAYER  Hana"), WaitMs);
  }
  // Three players: the host plus both raw peers.
  QTRY_COMPARE_WITH_TIMEOUT(host.Session->PlayerList().NumberOfPlayers(), 3, WaitMs);
  cheat.SendFrame("READY   ");
  honest.SendFrame("READY   ");
  // The test waits for the last peer's READY before the host presses ready.
  QTRY_COMPARE_WITH_TIMEOUT(host.Session->PlayerList().PlayerReady(3), true, WaitMs);
  host.Session->Network().ReadyPressed();
  // With every other player ready, the host's press starts the game at once, so this is checked
  // without waiting.
  QVERIFY(host.Session->Status().gameinprogress);
  // Accepts either that exact NEWGAME body or any frame whose command is NewGame.
  QTRY_VERIFY_WITH_TIMEOUT(Received(honest, std::string("NEWGAME 0031  200") + kBoard) ||
                               std::any_of(honest.Frames.begin(), honest.Frames.end(),
                                           [](const wire::Frame &f) {
                                             return wire::CommandOf(f.Body) ==
                                                    wire::MsgCommand::NewGame;
                                           }),
                           WaitMs);

  // Made-up words, a word off the board, a flood of them, then real ones.
  std::string flood;
  // ZZZZ lies on the board but is not in the host's dictionary. XYZZY, the Q word and HOUSE (H and
  // U are not on kBoard) are not on the board at all. DOGS is both on the board and in the
  // dictionary.
  for (const char *word : {"ZZZZ", "XYZZY", "QQQQQQQQQQQQ", "DOGS", "HOUSE"})
    flood += wire::BuildFrame(std::string("NEWWORD ") + word, 2).value();
  // value() takes the built frame as given; all 2000 more words are sent as if from player 2.
  for (int i = 0; i < 2000; ++i)
    flood += wire::BuildFrame("NEWWORD ZZZZ" + std::to_string(i), 2).value();
  // CART is sent twice in a row to check that a repeat is not relayed again.
  flood += wire::BuildFrame("NEWWORD CART", 2).value();
  flood += wire::BuildFrame("NEWWORD CART", 2).value();
  // The whole flood goes out in one write, so the host has to split many frames out of a few
  // reads.
  cheat.Send(flood);
  // CART is the last word accepted and ZZZZ1999 the last one refused, so seeing both means the
  // whole flood has been handled.
  QTRY_VERIFY_WITH_TIMEOUT(Received(honest, "NEWWORD CART"), WaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(Received(cheat, "REFUSED ZZZZ1999"), WaitMs);

  // The honest peer's NewWord frames are collected in the order they arrived.
  std::vector<std::string> relayed;
  for (const wire::Frame &frame : honest.Frames) {
    if (wire::CommandOf(frame.Body) == wire::MsgCommand::NewWord)
      relayed.push_back(frame.Body);
  }
  // Only the two valid words reach the honest peer, in the order they were sent, and CART only
  // once.
  QCOMPARE(relayed, (std::vector<std::string>{"NEWWORD DOGS", "NEWWORD CART"}));
  for (const char *word : {"ZZZZ", "XYZZY", "QQQQQQQQQQQQ", "HOUSE"})
    QVERIFY2(Received(cheat, std::string("REFUSED ") + word), word);
  // Accepted words get no REFUSED answer.
  QVERIFY(!Received(cheat, "REFUSED DOGS"));
  QVERIFY(!Received(cheat, "REFUSED CART"));
  // The host keeps only what stood.
  QCOMPARE(host.List(2)->GetWordCount(), 2);
  QCOMPARE(host.List(2)->score(), Scoring::getScore("DOGS", 0) + Scoring::getScore("CART", 0));
}

void tst_NetworkGameJudge::mixedDictionariesAgreeOnTheScores() {
  // COGS and ARTS lie on the board; only the client's dictionary has COGS.
  Player host("Hana", WriteDictionary("english.lex", "arts\ncart\ncarts\ndogs\n"));
  // Each player loads its own dictionary; both hold ARTS and DOGS, but only the client's holds
  // COGS.
  Player client("Ida", WriteDictionary("italian.lex", "arts\ncogs\ndogs\n"));
  QVERIFY(host.Loaded && client.Loaded);
  const quint16 port = host.Host();
  QVERIFY(port != 0);
  QVERIFY(client.Join(port));
  // Both sides must know both players before anyone presses ready.
  QTRY_COMPARE_WITH_TIMEOUT(host.Session->PlayerList().NumberOfPlayers(), 2, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(client.Session->PlayerList().NumberOfPlayers(), 2, WaitMs);
  // The client gets ready first; the host waits until it sees player 2 ready and then presses,
  // which starts the game.
  client.Session->Network().ReadyPressed();
  QTRY_VERIFY_WITH_TIMEOUT(host.Session->PlayerList().PlayerReady(2), WaitMs);
  host.Session->Network().ReadyPressed();
  QTRY_VERIFY_WITH_TIMEOUT(client.Session->Status().gameinprogress, WaitMs);
  // The client was told which dictionary the host plays with.
  QTRY_VERIFY_WITH_TIMEOUT(client.View.Saw(StatusText::OtherDictionary), WaitMs);
  // Only the joining side is told; the host never gets this status.
  QVERIFY(!host.View.Saw(StatusText::OtherDictionary));

  // CART is in the host's dictionary, COGS only in the client's, and ARTS in both.
  host.Enter("CART");
  client.Enter("COGS");
  client.Enter("ARTS");
  // The host keeps only ARTS for the client, and the client's list 2 (the host) holds CART, so
  // each side sees exactly one word for the other.
  QTRY_COMPARE_WITH_TIMEOUT(host.List(2)->GetWordCount(), 1, WaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(client.List(2)->GetWordCount(), 1, WaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(client.View.Saw(StatusText::RefusedByHost), WaitMs);

  // Both clocks run out; every window shows the same results.
  host.Now += 61000;
  // Both clocks are moved 61000 past their start, and each session is ticked at its new time so
  // both rounds end.
  client.Now += 61000;
  host.Session->Tick(host.Now);
  client.Session->Tick(client.Now);
  // completed turns true on each side only after the round ends there.
  QTRY_VERIFY_WITH_TIMEOUT(client.List(2)->completed && host.List(2)->completed, WaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(client.List(1)->completed, WaitMs);
  // The totals are compared in crossed pairs: the host's player 2 against the client's player 1,
  // and the host's player 1 against the client's player 2.
  const int arts = Scoring::getScore("ARTS", 0);
  const int cart = Scoring::getScore("CART", 0);
  QCOMPARE(host.List(2)->score(), arts);
  QCOMPARE(client.List(1)->score(), arts);
  QCOMPARE(host.List(1)->score(), cart);
  QCOMPARE(client.List(2)->score(), cart);
  QCOMPARE(host.Session->PlayerList().GetTotalScore(2), arts);
  QCOMPARE(client.Session->PlayerList().GetTotalScore(1), arts);
  QCOMPARE(client.Session->PlayerList().GetTotalScore(2), cart);
  // The refused word stays in the client's own list, marked and worth 0.
  const auto &rows = client.List(1)->Rows();
  QVERIFY(std::any_of(rows.begin(), rows.end(), [](const clsWordlist::Row &row) {
    return row.Text == std::string("COGS") + clsWordlist::kRefusedMark;
  }));
}

QTEST_MAIN(tst_NetworkGameJudge)
#include "tst_NetworkGameJudge.moc"
