/*
 * Drives GameSession through solo games, games against the computer, and games as host or client.
 * They run on a dictionary built from six words and a fixed board, with a clock value the fixture
 * moves by hand. RecordingView and RecordingLink implement the window and network interfaces by
 * storing every call, so a test can check what was shown and sent and in what order. Peers'
 * messages are played through session->Network() calls, and time only passes when a test calls
 * Tick(now), so each test sets the order of events itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardCode.h"
#include "board/clsBoard.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "game/session/GameLink.h"
#include "game/session/GameSession.h"
#include "game/session/GameView.h"
#include "options/GameRules.h"
#include "scoring/Scoring.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"

namespace {

namespace fs = std::filesystem;

// C A R T S
// D O G S E
// Z Z Z Z Z (three rows)
constexpr const char *kBoard = "CARTSDOGSEZZZZZZZZZZZZZZZ";
// Of these, ARTS, CART, CARTS and DOGS can be traced on kBoard; HOUSE and ZEBRA are words that are
// not on it.
constexpr const char *kWords = "arts\ncart\ncarts\ndogs\nhouse\nzebra\n";

// Tile index of column c, row r.
constexpr int tile(int c, int r) {
  // Row-major: with five columns, tile(3, 1) is 1*5+3 = 8, which is kBoard[8], the S of DOGS.
  return r * clsBoard::kSide + c;
}

// The expected score of a word from the same Scoring call; the tests compare sums of these with
// the session's score.
std::int32_t score(const std::string &word) {
  return Scoring::getScore(word, 0);
}

// Everything the session told the window, in order where it matters.
struct RecordingView final : GameView {
  // Every status in the order shown, with its detail text, such as a player's name for
  // PlayerReady.
  std::vector<std::pair<StatusText, std::string>> statuses;
  std::vector<SoundEvent> sounds;
  std::vector<std::vector<std::string>> tournaments;
  // The letters of the word being built, by slot; StripCleared empties it, so it only ever holds
  // the current word.
  std::vector<std::pair<int, std::string>> strip;
  std::vector<std::pair<int, std::string>> names;
  std::vector<std::pair<int, std::string>> chat;
  // -1 until the session shows a value, so a test can tell "never shown" from zero.
  std::int32_t score = -1;
  std::int64_t timeLeft = -1;
  bool clock = false;
  bool inProgress = false;
  bool readyEnabled = false;
  int players = 1;
  int finished = 0;
  int solverWanted = 0;
  int problems = 0;
  int computerLevelShown = -1;
  // Starts true; a test sets it false first, so it can see NetworkMenus(true) called again.
  bool notConnected = true;
  std::vector<std::pair<int, std::string>> rejected;
  std::vector<BoardCode::Error> codeProblems;

  void BoardChanged() override {}
  void StripLetter(int slot, const std::string &letter) override {
    strip.emplace_back(slot, letter);
  }
  void StripCleared() override { strip.clear(); }
  void TimeLeft(std::int64_t seconds) override { timeLeft = seconds; }
  void Score(std::int32_t value) override { score = value; }
  void Status(StatusText text, const std::string &detail) override {
    statuses.emplace_back(text, detail);
  }
  void PlayState(bool running) override { inProgress = running; }
  void ClockRunning(bool running) override { clock = running; }
  void GameStarting() override {}
  void ListCleared(int, bool) override {}
  void PlayersChanged(int count) override { players = count; }
  void PlayerName(int player, const std::string &name) override {
    names.emplace_back(player, name);
  }
  void PlayerLookChanged(int, PlayerLook) override {}
  void ReadyEnabled(bool enabled) override { readyEnabled = enabled; }
  void NetworkMenus(bool value) override { notConnected = value; }
  void ComputerLevelShown(int level) override { computerLevelShown = level; }
  void TournamentResult(const std::vector<std::string> &top) override {
    tournaments.push_back(top);
  }
  void PlaySound(SoundEvent sound) override { sounds.push_back(sound); }
  void SolverAvailable(bool) override {}
  void SolverWanted() override { ++solverWanted; }
  void GameFinished() override { ++finished; }
  void ChatLine(int player, const std::string &text) override { chat.emplace_back(player, text); }
  void PlayerLost(int, const std::string &) override {}
  void WordRejected(int player, const std::string &, const std::string &word) override {
    rejected.emplace_back(player, word);
  }
  void NewGameProblem() override { ++problems; }
  void BoardCodeRejected(BoardCode::Error error) override { codeProblems.push_back(error); }

  // Needs at least one recorded status.
  StatusText LastStatus() const { return statuses.back().first; }
};

// What the session sent to the other players, one line each.
struct RecordingLink final : GameLink {
  std::vector<std::string> sent;
  NetStatus status = NetStatus::Idle;
  bool open = false;
  bool acceptNewGame = true;

  // Any status change counts as opening the link; only Close marks it closed again.
  void SetStatus(NetStatus s) override {
    status = s;
    open = true;
  }
  bool SendNewGame(bool masked, bool unique, int duration, int tournament, int limit,
                   const std::string &board) override {
    // The four leading values are joined without separators: masked 1, unique 1, duration 1 and
    // tournament 0 read "1110", followed by the limit and the board after spaces.
    sent.push_back("NewGame " + std::to_string(masked) + std::to_string(unique) +
                   std::to_string(duration) + std::to_string(tournament) + " " +
                   std::to_string(limit) + " " + board);
    // Returns acceptNewGame, so a test can make the send fail.
    return acceptNewGame;
  }
  void SendWord(const std::string &word) override { sent.push_back("Word " + word); }
  void SendGameOver(std::int32_t score) override {
    sent.push_back("GameOver " + std::to_string(score));
  }
  void SendReady() override { sent.push_back("Ready"); }
  void ChangePlayerName(const std::string &name) override { sent.push_back("Name " + name); }
  void CancelGame() override { sent.push_back("Cancel"); }
  void ResetScore() override { sent.push_back("ResetScore"); }
  void StopListening() override { sent.push_back("StopListening"); }
  void SetReferee(IGameReferee *r) override { referee = r; }
  // Each call is appended, so a test sees the order in which admission was closed and reopened.
  void AdmitNewcomers(bool admit) override { admissions.push_back(admit); }
  void SendDictionaryName(const std::string &name) override { dictionaries.push_back(name); }
  IGameReferee *referee = nullptr;
  std::vector<bool> admissions;
  std::vector<std::string> dictionaries;
  void DropPlayer(int player) override { sent.push_back("Drop " + std::to_string(player)); }
  void Close() override { open = false; }
};

// A session on the little dictionary above, with a clock moved by hand.
class GameSessionTest : public ::testing::Test {
protected:
  // Writes the built dictionary to a temp file named after the random seed and the test, so runs
  // of different tests do not share a file. It then loads that file through the session; a failed
  // load stops the test.
  void SetUp() override {
    const auto built = LexBuilder::BuildLex(kWords, LexBuilder::Language::English, " session");
    dictionaryPath =
        fs::temp_directory_path() /
        ("lettrix-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lex");
    std::ofstream(dictionaryPath, std::ios::binary)
        .write(built.bytes.data(), static_cast<std::streamsize>(built.bytes.size()));
    // One-minute games, which EndClock's 61 seconds pass.
    rules.Duration = 1;
    rules.ShowSolver = false;
    GameSession::Setup setup;
    setup.rules = &rules;
    // The session reads the time only through this closure, so it sees exactly the now value a
    // test sets.
    setup.clock = [this] { return now; };
    setup.ownName = [] { return std::string("Ann"); };
    // A constant seed, so the computer plans the same game every time on the same board.
    setup.opponentSeed = [] { return std::uint64_t{42}; };
    session = std::make_unique<GameSession>(std::move(setup), view, link);
    ASSERT_EQ(session->Dictionary().LoadDictionary(dictionaryPath.string()), 0);
    session->SetComputerName("Computer");
  }
  void TearDown() override {
    // The session is destroyed before the dictionary file it loaded is removed.
    session.reset();
    fs::remove(dictionaryPath);
  }

  void StartSolo() {
    // The next NewGame plays kBoard instead of generating a board. Such a set board is played
    // alone, without the computer.
    session->SetNextBoard(kBoard);
    session->NewGame();
  }
  void Type(const std::string &word) {
    // Types one byte at a time, which suits the ASCII words used here.
    for (std::size_t i = 0; i < word.size(); ++i)
      session->TypeLetter(word.substr(i, 1));
  }
  void Enter(const std::string &word) {
    Type(word);
    session->EnterPressed();
  }
  // Past the end of a one-minute game.
  void EndClock() {
    // 61 seconds is past the end of a one-minute game that started at the current now.
    now += 61000;
    session->Tick(now);
  }
  // Lists are indexed by player number less one: the own list is List(0), and player 2 (the
  // computer, or the first peer) has List(1).
  const clsWordlist &Own() const { return *session->List(0); }
  // New boards come out as kBoard: every cube shows its tile's letter, and
  // every draw takes the first free tile and the first face.
  void GenerateTheTestBoard() {
    std::string layout;
    // Block i of the layout is kFaces copies of kBoard[i], so whichever face is drawn, the tile
    // shows kBoard's letter.
    for (int i = 0; i < clsBoard::kTileCount; ++i)
      layout.append(clsBoard::kFaces, kBoard[i]);
    session->Board().SetCustomLayout(layout);
    // A random source that always returns 0.0 makes every draw pick the first choice.
    session->Board().SetRandomSource([] { return 0.0; });
  }

  fs::path dictionaryPath;
  GameRules rules;
  RecordingView view;
  RecordingLink link;
  // Milliseconds, changed only by the tests.
  std::int64_t now = 100000;
  std::unique_ptr<GameSession> session;
};

TEST_F(GameSessionTest, EntryVerdicts) {
  struct Case {
    const char *name;
    std::vector<std::string> words; // typed, each ended by Return
    StatusText status;              // after the last one
    std::size_t ownWords;
    std::int32_t score;
  };
  const Case cases[] = {
      {"a word of the board", {"CART"}, StatusText::Clear, 1, score("CART")},
      {"two words add up", {"CART", "DOGS"}, StatusText::Clear, 2, score("CART") + score("DOGS")},
      {"too short", {"CAR"}, StatusText::TooShort, 0, 0},
      {"not in the dictionary", {"ARTSE"}, StatusText::NotAWord, 0, 0},
      {"found before", {"CARTS", "CARTS"}, StatusText::AlreadyInList, 1, score("CARTS")},
      {"a letter no path takes is left out", {"CARTZ"}, StatusText::Clear, 1, score("CART")},
  };
  // Each case starts a fresh game and ends with Cancel, so the own list and score start from
  // nothing every time.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StartSolo();
    ASSERT_EQ(session->CurrentPhase(), GameSession::Phase::Running);
    for (const std::string &word : c.words)
      Enter(word);
    EXPECT_EQ(view.LastStatus(), c.status);
    EXPECT_EQ(Own().GetWordCount(), c.ownWords);
    EXPECT_EQ(session->Score(), c.score);
    EXPECT_EQ(view.score, c.score);
    // Every verdict, whether the word is accepted or not, empties the word in progress.
    EXPECT_TRUE(session->Status().CurrentWord.empty());
    session->Cancel();
  }
  EXPECT_TRUE(link.sent.empty()); // a solo game sends nothing
}

TEST_F(GameSessionTest, TheMouseDrawsAWordAlongTheTiles) {
  StartSolo();
  session->PressTile(tile(0, 1)); // D
  session->DragOverTile(tile(1, 1));
  session->DragOverTile(tile(3, 3)); // greyed: not next to O
  session->DragOverTile(tile(2, 1));
  session->DragOverTile(tile(3, 1));
  EXPECT_EQ(session->Status().CurrentWord, "DOGS");
  // Four letters are shown; the greyed tile added none.
  ASSERT_EQ(view.strip.size(), 4u);
  EXPECT_EQ(view.strip[3], (std::pair<int, std::string>{3, "S"}));
  // Releasing the mouse enters the drawn word as Return would.
  session->Release();
  EXPECT_EQ(Own().GetWordCount(), 1u);
  EXPECT_EQ(session->Score(), score("DOGS"));
  // Without a game nothing is entered.
  session->Cancel();
  // After Cancel there is no game, so a press starts no word.
  session->PressTile(tile(0, 0));
  EXPECT_TRUE(session->Status().CurrentWord.empty());
}

TEST_F(GameSessionTest, TheClockEndsASoloGameAndCommitsTheWordInProgress) {
  StartSolo();
  EXPECT_TRUE(view.clock);
  // A one-minute game shows 60 seconds at its start and 50 after 10 000 ms.
  EXPECT_EQ(view.timeLeft, 60);
  now += 10000;
  session->Tick(now);
  EXPECT_EQ(view.timeLeft, 50);
  Type("CART");
  // CART was typed but never entered, and the clock's end enters it.
  EndClock();
  EXPECT_FALSE(view.clock);
  EXPECT_FALSE(session->Status().gameinprogress);
  EXPECT_EQ(Own().GetWordCount(), 1u);
  EXPECT_EQ(view.LastStatus(), StatusText::GameOver);
  EXPECT_EQ(view.finished, 1);
  EXPECT_EQ(session->CurrentPhase(), GameSession::Phase::Over);
  EXPECT_FALSE(session->NeedsConfirmToCancel());
}

TEST_F(GameSessionTest, TheComputerPlaysGeneratedBoardsOnly) {
  // Level 3; ComputerLevelChosen(0) later turns the computer off.
  rules.ComputerOpponent = 3;
  // A board code's game is played alone.
  StartSolo();
  EXPECT_FALSE(session->PlaysComputer());
  session->Cancel();
  // Without a set board this NewGame generates one, so the computer joins as player 2.
  session->NewGame();
  ASSERT_TRUE(session->PlaysComputer());
  EXPECT_EQ(session->CurrentMode(), GameSession::Mode::VsComputer);
  EXPECT_EQ(session->PlayerList().GetPlayer(2), "Computer");
  EXPECT_EQ(view.players, 2);
  // Turned off between games, the computer leaves at once.
  session->Cancel();
  session->ComputerLevelChosen(0);
  EXPECT_FALSE(session->PlaysComputer());
  EXPECT_EQ(view.players, 1);
  // The computer's list goes with it.
  EXPECT_EQ(session->List(1), nullptr);
}

TEST_F(GameSessionTest, TheComputerDeliversItsPlanAsTimePassesWithAFixedSeed) {
  rules.ComputerOpponent = 3;
  rules.MaskedWords = true;
  rules.ScoreUniqueWords = true;
  // The generated board comes out as kBoard, so the computer's possible words are known: ARTS,
  // CART, CARTS and DOGS.
  GenerateTheTestBoard();
  session->NewGame();
  ASSERT_TRUE(session->PlaysComputer());
  ASSERT_EQ(session->Board().SerializeBoard(), kBoard);
  // Each entry holds a word and, in second, the whole second after the start at which it is
  // delivered.
  const auto plan = session->ComputerPlan();
  ASSERT_FALSE(plan.empty());
  for (const auto &found : plan)
    EXPECT_TRUE(found.word == "ARTS" || found.word == "CART" || found.word == "CARTS" ||
                found.word == "DOGS")
        << found.word;
  const clsWordlist &computer = *session->List(1);
  const std::int64_t start = now;
  const int first = plan.front().second;
  // One millisecond before first*1000 ms after the start nothing has arrived; at exactly that
  // moment the first word has.
  session->Tick(start + first * 1000 - 1);
  EXPECT_EQ(computer.GetWordCount(), 0u);
  session->Tick(start + first * 1000);
  EXPECT_GE(computer.GetWordCount(), 1u);

  // The same seed plans the same game.
  session->Cancel();
  // The seed closure returns 42 again, so the new plan matches the old one word for word and
  // second for second.
  session->NewGame();
  const auto again = session->ComputerPlan();
  ASSERT_EQ(again.size(), plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(again[i].word, plan[i].word);
    EXPECT_EQ(again[i].second, plan[i].second);
  }
  // Every planned word has arrived by the end; the game is recorded.
  Enter("CARTS");
  EndClock();
  EXPECT_EQ(session->List(1)->GetWordCount(), plan.size());
  EXPECT_FALSE(session->ResultsPending());
  // GameFinished is called once for a game against the computer, unlike a network game.
  EXPECT_EQ(view.finished, 1);
  EXPECT_EQ(session->PlayerList().NumberOfPlayers(), 2);
  EXPECT_TRUE(link.sent.empty()); // the computer is no network peer
}

TEST_F(GameSessionTest, HostStartsWhenEveryoneIsReadyAndScoresTheResults) {
  rules.MaskedWords = true;
  rules.ScoreUniqueWords = true;
  session->Network().BeginHosting();
  EXPECT_EQ(link.status, NetStatus::Hosting);
  EXPECT_EQ(view.computerLevelShown, 0);
  session->Network().ResetPlayersToSelf();
  // Bob is player 2; player 1 is the own player after ResetPlayersToSelf.
  session->Network().NewPlayer("Bob", 2);
  EXPECT_EQ(session->PlayerCount(), 2);
  EXPECT_EQ(view.names.back(), (std::pair<int, std::string>{2, "Bob"}));
  session->Network().PlayerReady(2);
  EXPECT_EQ(view.statuses.back(),
            (std::pair<StatusText, std::string>{StatusText::PlayerReady, "Bob"}));
  EXPECT_FALSE(session->Status().gameinprogress);

  GenerateTheTestBoard();
  // Every peer is ready, so pressing Ready starts the game at once, sending Ready first and then
  // the game.
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  EXPECT_EQ(session->CurrentMode(), GameSession::Mode::Host);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0], "Ready");
  // masked 1, unique 1, one minute and tournament 0, then the limit 200, which comes from the
  // unset ScoreLimit.
  EXPECT_EQ(link.sent[1], std::string("NewGame 1110 200 ") + kBoard);
  // The host goes on listening: whoever comes now waits for the next game.
  EXPECT_EQ(link.admissions, std::vector<bool>{false});
  // Only the dictionary's file name is sent, not its folder.
  EXPECT_EQ(link.dictionaries, std::vector<std::string>{dictionaryPath.filename().string()});
  EXPECT_EQ(link.status, NetStatus::GameStarted);

  Enter("CARTS");
  Enter("DOGS");
  // Each accepted own word goes to the others as it is entered.
  EXPECT_EQ(link.sent.back(), "Word DOGS");
  // Bob finds DOGS too: with unique words only CARTS counts for Ann.
  session->Network().WordReceived("DOGS", 2);
  session->Network().WordReceived("ARTS", 2);
  session->Network().WordReceived("CART", 2);
  EXPECT_EQ(view.score, score("CARTS"));

  EndClock();
  // The end of game carries Ann's score as counted at the end.
  EXPECT_EQ(link.sent.back(), "GameOver " + std::to_string(score("CARTS")));
  EXPECT_EQ(link.status, NetStatus::Idle);
  EXPECT_TRUE(session->ResultsPending());
  EXPECT_EQ(session->CurrentPhase(), GameSession::Phase::AwaitingResults);
  // Bob's late CARTS makes that word shared too, so Ann's two words count for nobody.
  session->Network().WordReceived("CARTS", 2);
  session->Network().GameOver(score("ARTS") + score("CART"), 2);
  EXPECT_FALSE(session->ResultsPending());
  EXPECT_TRUE(view.readyEnabled);
  // Bob's unique ARTS and CART make him top: ARTS plus CART, against Ann's 0.
  EXPECT_EQ(session->PlayerList().GetTopScore(), score("ARTS") + score("CART"));
  EXPECT_EQ(session->PlayerList().GetTopPlayer(), std::vector<std::string>{"Bob"});
  EXPECT_EQ(view.finished, 0); // network games are not recorded
  // With the results in, newcomers are greeted again.
  EXPECT_EQ(link.admissions, (std::vector<bool>{false, true}));
}

TEST_F(GameSessionTest, HostWhoseGameCannotBeSentDoesNotStart) {
  // The session refuses to start rather than send it.
  rules.TournamentMode = 5; // out of range: no peer could play it
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Bob", 2);
  session->Network().PlayerReady(2);
  session->Network().ReadyPressed();
  EXPECT_FALSE(session->Status().gameinprogress);
  // The view is told once, and Ready stays enabled for another try.
  EXPECT_EQ(view.problems, 1);
  EXPECT_TRUE(view.readyEnabled);
}

TEST_F(GameSessionTest, HostLeftAlonePlaysALocalGame) {
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  // With only the host left, NewGame plays a local game with no peer results to wait for.
  session->NewGame();
  EXPECT_TRUE(session->Status().gameinprogress);
  EXPECT_FALSE(session->Status().InternetGame);
  EXPECT_FALSE(session->ResultsPending());
}

TEST_F(GameSessionTest, ClientPlaysTheHostsBoardByTheHostsRules) {
  session->Network().BeginJoining();
  EXPECT_EQ(link.status, NetStatus::Joining);
  session->Network().ResetPlayersToSelf();
  session->Network().Joined();
  EXPECT_EQ(link.status, NetStatus::Idle);
  EXPECT_EQ(view.sounds.back(), SoundEvent::Connected);
  session->Network().NewPlayer("Host", 2);

  // A game outside the rules is not played.
  session->Network().NewGame("CARTS", true, false, 1, 0, 200);
  // That board has 5 letters instead of a full board, so nothing starts.
  EXPECT_FALSE(session->Status().gameinprogress);

  // The client copies the host's duration 3, tournament 1, limit 50, masked off and unique off
  // into its own rules.
  session->Network().NewGame(kBoard, false, false, 3, 1, 50);
  ASSERT_TRUE(session->Status().gameinprogress);
  EXPECT_EQ(session->CurrentMode(), GameSession::Mode::Client);
  EXPECT_EQ(session->Board().SerializeBoard(), kBoard);
  EXPECT_EQ(rules.Duration, 3);
  EXPECT_FALSE(rules.MaskedWords);
  EXPECT_FALSE(rules.ScoreUniqueWords);
  EXPECT_EQ(rules.TournamentMode, 1);
  EXPECT_EQ(rules.ScoreLimit, 50);
  EXPECT_FALSE(session->NeedsConfirmToCancel());

  Enter("CART");
  EXPECT_EQ(link.sent.back(), "Word CART");
  // Without masked words a shared word is found only at the end.
  session->Network().WordReceived("CART", 2);
  EXPECT_EQ(view.score, score("CART"));
  // Three minutes and one second pass the end of the three-minute game.
  now += 3 * 60000 + 1000;
  session->Tick(now);
  EXPECT_EQ(link.sent.back(), "GameOver " + std::to_string(score("CART")));
  // The host's end of game completes the results, and CART becomes the top score.
  session->Network().GameOver(score("CART"), 2);
  EXPECT_EQ(session->List(0)->Rows().size(), 1u);
  EXPECT_EQ(session->PlayerList().GetTopScore(), score("CART"));

  // The host's cancel ends the next game here.
  session->Network().NewGame(kBoard, true, true, 1, 0, 200);
  session->Network().CancelGame();
  EXPECT_FALSE(session->Status().gameinprogress);
  EXPECT_EQ(view.LastStatus(), StatusText::GameCancelled);
}

TEST_F(GameSessionTest, ATournamentEndsAboveTheLimitAndTheNextGameStartsANewOne) {
  rules.TournamentMode = 1;
  // With a limit of 0, Ann's CARTS puts her above it after one game.
  rules.ScoreLimit = 0;
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Bob", 2);
  session->Network().PlayerReady(2);
  GenerateTheTestBoard();
  session->Network().ReadyPressed();
  Enter("CARTS");
  EndClock();
  // Bob ends with 0, so Ann alone wins the tournament and hears the winning sound.
  session->Network().GameOver(0, 2);
  ASSERT_FALSE(view.tournaments.empty());
  EXPECT_EQ(view.tournaments.back(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(view.sounds.back(), SoundEvent::TournamentWon);
  EXPECT_EQ(session->PlayerList().GetTopScore(), score("CARTS"));

  session->Network().PlayerReady(2);
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  EXPECT_TRUE(view.tournaments.back().empty()); // the banners go
  // The next game begins a new tournament with scores back at 0.
  EXPECT_EQ(session->PlayerList().GetTopScore(), 0);
}

TEST_F(GameSessionTest, ALostPlayerIsNotWaitedFor) {
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Bob", 2);
  session->Network().NewPlayer("Cid", 3);
  session->Network().PlayerReady(2);
  session->Network().PlayerReady(3);
  GenerateTheTestBoard();
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  // With peers in the game, results are pending from the start.
  EXPECT_TRUE(session->ResultsPending());
  EXPECT_EQ(session->PlayerList().NumberOfPlayers(), 3);
  EXPECT_NE(session->List(2), nullptr);
  EndClock();
  EXPECT_TRUE(session->ResultsPending());
  session->Network().GameOver(0, 2);
  // Cid's result is still missing.
  EXPECT_TRUE(session->ResultsPending());
  session->Network().CommunicationError(3);
  // Losing Cid ends the wait for the last missing result.
  EXPECT_FALSE(session->ResultsPending());
}

// The host scores a word of another player only when it is long enough, lies
// along a path of the board and is in the host's dictionary; the others are
// shown as rejected and the game goes on.
TEST_F(GameSessionTest, HostScoresOnlyWordsOfTheBoardAndTheDictionary) {
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Bob", 2);
  session->Network().PlayerReady(2);
  GenerateTheTestBoard();
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  struct Case {
    const char *word;
    bool scored;
  };
  const Case cases[] = {
      {"ZZZZ", false},  // on the board, not a word
      {"ZEBRA", false}, // a word, not on the board
      {"HOUSE", false}, // a word, not on the board
      {"DOG", false},   // too short
      {"CARTZ", false}, // no path spells it
      {"CARTS", true},  {"DOGS", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    const std::size_t before = view.rejected.size();
    session->Network().WordReceived(c.word, 2);
    // NotInList true means the word is missing from Bob's list, which is List(1) for player 2.
    EXPECT_EQ(session->List(1)->NotInList(c.word), !c.scored);
    // Each refused word is reported to the view exactly once, with player and word.
    EXPECT_EQ(view.rejected.size(), before + (c.scored ? 0u : 1u));
    if (!c.scored) {
      EXPECT_EQ(view.rejected.back(), (std::pair<int, std::string>{2, c.word}));
    }
  }
  EXPECT_TRUE(session->Status().gameinprogress);
  EndClock();
  // Bob claims 1 point, but the top score is the host's own tally of his accepted CARTS and DOGS.
  session->Network().GameOver(1, 2);
  EXPECT_EQ(session->PlayerList().GetTopScore(), score("CARTS") + score("DOGS"));
  EXPECT_EQ(session->List(1)->GetWordCount(), 2u);
}

// After its own game's end the host waits a bounded time for the others'
// end of game, then cuts a silent player off as a lost one and shows the
// results.
TEST_F(GameSessionTest, HostGivesUpOnASilentPlayerAfterTheWait) {
  session->Network().BeginHosting();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Bob", 2);
  session->Network().NewPlayer("Cid", 3);
  session->Network().PlayerReady(2);
  session->Network().PlayerReady(3);
  GenerateTheTestBoard();
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  Enter("CARTS");
  EndClock();
  const std::int64_t ended = now;
  session->Network().GameOver(0, 2);
  EXPECT_TRUE(session->ResultsPending());
  EXPECT_TRUE(view.clock); // ticking for the wait
  // One millisecond before kResultsWaitMs after the end, Cid is still waited for; at exactly
  // kResultsWaitMs he is dropped.
  session->Tick(ended + GameSession::kResultsWaitMs - 1);
  EXPECT_TRUE(session->ResultsPending());
  EXPECT_FALSE(session->PlayerList().IsPlayerDisconnected(3));
  session->Tick(ended + GameSession::kResultsWaitMs);
  EXPECT_FALSE(session->ResultsPending());
  EXPECT_FALSE(view.clock);
  // Only the silent player 3 is dropped; Bob had sent his end of game.
  EXPECT_EQ(link.sent.back(), "Drop 3");
  EXPECT_TRUE(session->PlayerList().IsPlayerDisconnected(3));
  EXPECT_FALSE(session->PlayerList().IsPlayerDisconnected(2));
  EXPECT_TRUE(view.readyEnabled);
  // Ann's CARTS beats Bob's 0.
  EXPECT_EQ(session->PlayerList().GetTopPlayer(), std::vector<std::string>{"Ann"});
  // Later ticks change nothing.
  const std::size_t sent = link.sent.size();
  session->Tick(ended + 10 * GameSession::kResultsWaitMs);
  EXPECT_EQ(link.sent.size(), sent);

  // Everybody in time: nobody is cut off and the clock stops with the results.
  session->Network().PlayerReady(2);
  session->Network().ReadyPressed();
  ASSERT_TRUE(session->Status().gameinprogress);
  EndClock();
  EXPECT_TRUE(view.clock);
  // Cid was dropped in the first game, so Bob's end of game is the last result awaited.
  session->Network().GameOver(0, 2);
  EXPECT_FALSE(session->ResultsPending());
  EXPECT_FALSE(view.clock);
  session->Tick(now + 10 * GameSession::kResultsWaitMs);
  EXPECT_EQ(std::count(link.sent.begin(), link.sent.end(), "Drop 2"), 0);
}

// A joined player whose host is gone is told so and is back where it was
// before joining, whether between games, in a game or waiting for results;
// a game under way stops there and does not end as a normal one.
TEST_F(GameSessionTest, ClientIsToldWhenTheHostIsGone) {
  enum class When { BeforeTheHostsName, BetweenGames, InAGame, AwaitingResults };
  const std::pair<const char *, When> cases[] = {
      {"before the host's name", When::BeforeTheHostsName},
      {"between games", When::BetweenGames},
      {"in a game", When::InAGame},
      {"awaiting results", When::AwaitingResults}};
  for (const auto &[name, when] : cases) {
    SCOPED_TRACE(name);
    session->Network().BeginJoining();
    session->Network().ResetPlayersToSelf();
    session->Network().Joined();
    // Before the host's name arrives, the client knows no player 2.
    if (when != When::BeforeTheHostsName)
      session->Network().NewPlayer("Host", 2);
    // Cleared so the check below proves the loss called NetworkMenus(true).
    view.notConnected = false;
    ASSERT_TRUE(view.readyEnabled);
    ASSERT_TRUE(link.open);
    if (when == When::InAGame || when == When::AwaitingResults) {
      session->Network().NewGame(kBoard, true, false, 1, 0, 200);
      ASSERT_TRUE(session->Status().gameinprogress);
      Enter("CART");
    }
    if (when == When::AwaitingResults)
      EndClock();
    // Cleared so LastStatus reads what the loss itself showed.
    view.statuses.clear();
    const std::size_t sent = link.sent.size();
    session->Network().CommunicationError(2);
    EXPECT_EQ(view.LastStatus(), StatusText::HostLost);
    EXPECT_FALSE(session->Status().InternetGame);
    EXPECT_FALSE(session->Status().gameinprogress);
    EXPECT_FALSE(session->ResultsPending());
    EXPECT_FALSE(view.clock);
    EXPECT_FALSE(view.readyEnabled);
    EXPECT_TRUE(view.notConnected);
    EXPECT_FALSE(link.open);
    // The clock running out later ends nothing more.
    EndClock();
    EXPECT_EQ(view.LastStatus(), StatusText::HostLost);
    EXPECT_EQ(link.sent.size(), sent);
    // Each case ends back in solo mode, so the next case joins afresh.
    EXPECT_EQ(session->CurrentMode(), GameSession::Mode::Solo);
  }
}

// A board code is played alone on its board; a code that cannot be read is
// reported with what is wrong and changes nothing.
TEST_F(GameSessionTest, ABoardCodeSetsTheNextBoardOrSaysWhatIsWrong) {
  const std::string code = BoardCode::Make(BoardCode::Language::Spanish, kBoard);
  std::string mistyped = code;
  // Swaps the character at index 3, after the two-letter language, between C and D. Length and
  // language stay valid and only the check fails.
  mistyped[3] = mistyped[3] == 'C' ? 'D' : 'C';
  struct Case {
    const char *name;
    std::string code;
    bool played;
    BoardCode::Error error; // when not played
  };
  const Case cases[] = {
      {"a good code", code, true, {}},
      {"typed loosely", " es" + code.substr(2) + " ", true, {}},
      {"empty", " - ", false, BoardCode::Error::Empty},
      {"an unknown language", "XX" + code.substr(2), false, BoardCode::Error::UnknownLanguage},
      {"too short", code.substr(0, 10), false, BoardCode::Error::WrongLength},
      {"a mistyped letter", mistyped, false, BoardCode::Error::BadCheck},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view.codeProblems.clear();
    // Each case starts from an all-Z board, so a code that is played shows as kBoard.
    session->Board().CreateBoard("ZZZZZZZZZZZZZZZZZZZZZZZZZ");
    const auto board = session->PlayBoardCode(c.code);
    ASSERT_EQ(board.has_value(), c.played);
    if (c.played) {
      EXPECT_EQ(board->language, BoardCode::Language::Spanish);
      EXPECT_EQ(board->letters, kBoard);
      EXPECT_TRUE(view.codeProblems.empty());
    } else {
      EXPECT_EQ(view.codeProblems, std::vector<BoardCode::Error>{c.error});
    }
    // NewGame plays the code's board when it was accepted, and a generated board otherwise.
    session->NewGame();
    ASSERT_TRUE(session->Status().gameinprogress);
    EXPECT_EQ(session->Board().SerializeBoard() == kBoard, c.played);
    session->Cancel();
  }
  // A dropped code leaves the next game to a new board.
  ASSERT_TRUE(session->PlayBoardCode(code));
  session->DropNextBoard();
  session->Board().CreateBoard("ZZZZZZZZZZZZZZZZZZZZZZZZZ");
  // Every face is Z, so a generated board is all Z; kBoard would mean the dropped code was still
  // used.
  session->Board().SetCustomLayout(std::string(clsBoard::kTileCount * clsBoard::kFaces, 'Z'));
  session->NewGame();
  EXPECT_EQ(session->Board().SerializeBoard(), "ZZZZZZZZZZZZZZZZZZZZZZZZZ");
  session->Cancel();
  // Not while other players are connected.
  session->Network().BeginJoining();
  view.codeProblems.clear();
  // While joining, a code is refused, even an unreadable one, and no problem is reported.
  EXPECT_FALSE(session->PlayBoardCode(code));
  EXPECT_FALSE(session->PlayBoardCode("XX"));
  EXPECT_TRUE(view.codeProblems.empty());
}

// The line of the record of games: the game's length, score and words as the
// game counted them, the board's total and who else played.
TEST_F(GameSessionTest, TheFinishedGamesRecordLine) {
  // Date, dictionary and code go into the record unchanged.
  const GameSession::RecordFacts facts{"2026-12-13T05:19:20Z", "English", "EN-CODE"};
  // The board's total is the sum of the four words that can be traced on it, whatever was found.
  const std::int32_t boardTotal = score("ARTS") + score("CART") + score("CARTS") + score("DOGS");
  struct Case {
    const char *name;
    int computer; // level
    bool unique;  // only unique words count
    GameHistory::Opponent opponent;
  };
  const Case cases[] = {
      {"solo", 0, true, GameHistory::Opponent::None},
      {"solo, every word", 0, false, GameHistory::Opponent::None},
      {"against the computer", 3, true, GameHistory::Opponent::Computer},
      {"against the computer, every word", 3, false, GameHistory::Opponent::Computer},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    rules.ComputerOpponent = c.computer;
    rules.MaskedWords = false;
    rules.ScoreUniqueWords = c.unique;
    GenerateTheTestBoard();
    session->NewGame();
    ASSERT_EQ(session->Board().SerializeBoard(), kBoard);
    Enter("CARTS");
    Enter("DOGS");
    EndClock();
    // With unique words a word the computer found too counts for nobody.
    if (c.computer != 0) {
      ASSERT_NE(session->List(1), nullptr);
      // A sum below 2 means the computer found at least one of CARTS and DOGS, so the unique and
      // every-word cases differ.
      EXPECT_LT(session->List(1)->NotInList("CARTS") + session->List(1)->NotInList("DOGS"), 2)
          << "the computer shares none of the words";
    }
    // With unique words against the computer, a word the computer also has counts neither as a
    // word nor in the score.
    std::int64_t words = 0, scored = 0;
    for (const std::string word : {"CARTS", "DOGS"}) {
      const clsWordlist *computer = session->List(1);
      if (c.unique && c.computer != 0 && computer != nullptr && !computer->NotInList(word))
        continue;
      ++words;
      scored += score(word);
    }
    const auto record = session->FinishedGameRecord(facts);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->date, facts.date);
    EXPECT_EQ(record->dictionary, facts.dictionary);
    EXPECT_EQ(record->code, facts.code);
    // The game's length in minutes, from Duration 1.
    EXPECT_EQ(record->minutes, 1);
    EXPECT_EQ(record->score, scored);
    EXPECT_EQ(record->score, session->Score());
    EXPECT_EQ(record->words, words);
    EXPECT_EQ(record->boardScore, boardTotal);
    EXPECT_EQ(record->opponent, c.opponent);
  }
  // Without a dictionary there is no record.
  GameSession::Setup setup;
  setup.rules = &rules;
  setup.clock = [this] { return now; };
  setup.ownName = [] { return std::string("Ann"); };
  setup.opponentSeed = [] { return std::uint64_t{42}; };
  RecordingView otherView;
  RecordingLink otherLink;
  GameSession withoutDictionary(std::move(setup), otherView, otherLink);
  rules.ComputerOpponent = 0;
  withoutDictionary.NewGame();
  EndClock();
  // EndClock ticks the fixture's session, so this one is ticked by hand.
  withoutDictionary.Tick(now);
  EXPECT_FALSE(withoutDictionary.FinishedGameRecord(facts));
}

// After the options dialog: a new name goes to the others, a new length shows
// on the clock; nothing else changes.
TEST_F(GameSessionTest, ChangedOptionsTakeEffect) {
  session->Network().BeginJoining();
  session->Network().ResetPlayersToSelf();
  session->Network().Joined();
  const std::size_t sent = link.sent.size();
  view.timeLeft = -1;
  // No name change, and the same length as the rules, so nothing is sent or shown.
  session->OptionsChanged({false, rules.Duration});
  EXPECT_EQ(link.sent.size(), sent);
  EXPECT_EQ(view.timeLeft, -1);
  rules.Duration = 3;
  // A changed name, and a length of 1 against the rules' 3: the name is sent and 180 seconds are
  // shown.
  session->OptionsChanged({true, 1});
  EXPECT_EQ(link.sent.back(), "Name Ann");
  EXPECT_EQ(session->PlayerList().GetPlayer(1), "Ann");
  EXPECT_EQ(view.timeLeft, 180);
}

TEST_F(GameSessionTest, ChatAndNamesReachTheView) {
  session->Network().BeginJoining();
  session->Network().ResetPlayersToSelf();
  session->Network().NewPlayer("Host", 2);
  session->Network().ChatReceived("hola", 2);
  EXPECT_EQ(view.chat.back(), (std::pair<int, std::string>{2, "hola"}));
  // A chat line also plays the chat sound.
  EXPECT_EQ(view.sounds.back(), SoundEvent::Chat);
  session->Network().PlayerNameChanged("Boss", 2);
  EXPECT_EQ(session->PlayerList().GetPlayer(2), "Boss");
  // A new own name is sent to the others.
  session->Network().OwnNameChanged("Anna");
  EXPECT_EQ(link.sent.back(), "Name Anna");
}

} // namespace

TEST_F(GameSessionTest, APeersChatIsShownBoundedWithLongWordsBroken) {
  session->Network().BeginJoining();
  // A 100 000-letter word with no break in it.
  session->Network().ChatReceived(std::string(100000, 'w'), 2);
  ASSERT_EQ(view.chat.size(), 1u);
  const std::string &shown = view.chat.back().second;
  // The shown text is cut to at most 2100 characters, with the first break, a CR, after 60
  // letters.
  EXPECT_LE(shown.size(), 2100u);
  EXPECT_EQ(shown.substr(0, 61), std::string(60, 'w') + "\r");
}

TEST_F(GameSessionTest, ClientGivesUpOnAHostThatNeverEndsItsGame) {
  session->Network().BeginJoining();
  session->Network().ResetPlayersToSelf();
  session->Network().Joined();
  session->Network().NewPlayer("Host", 2);
  session->Network().NewGame(kBoard, true, false, 1, 0, 200);
  ASSERT_TRUE(session->Status().gameinprogress);
  EndClock();
  EXPECT_TRUE(session->ResultsPending());
  EXPECT_TRUE(view.clock); // the wait for the host is timed
  // Within the host's own wait for silent players nothing happens.
  now += NetworkRound::kResultsWaitMs + 1000;
  session->Tick(now);
  EXPECT_TRUE(session->Status().InternetGame);
  EXPECT_TRUE(session->ResultsPending());
  // Long after it the game is given up, with the reason.
  now += NetworkRound::kHostResultsWaitMs;
  session->Tick(now);
  EXPECT_FALSE(session->ResultsPending());
  EXPECT_FALSE(session->Status().InternetGame);
  EXPECT_FALSE(link.open);
  EXPECT_FALSE(view.clock);
  EXPECT_EQ(view.LastStatus(), StatusText::HostNeverEnded);
  EXPECT_TRUE(view.notConnected);
}
