#include "game/session/GameSession.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "game/session/GameClock.h"
#include "game/session/GameLink.h"
#include "game/session/GameView.h"
#include "game/session/NetworkGame.h"
#include "game/session/WordEntryModel.h"
#include "net/WireProtocol.h"
#include "options/OptionRules.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tracing/PathTree.h"
#include "tracing/Solver.h"
#include "tracing/clsLetterLinks.h"

namespace {

constexpr int kStripSlots = 12;

std::int16_t columnOf(int tile) {
  return static_cast<std::int16_t>(tile % clsBoard::kSide);
}
std::int16_t rowOf(int tile) {
  return static_cast<std::int16_t>(tile / clsBoard::kSide);
}

} // namespace

GameSession::GameSession(Setup setup, GameView &view, GameLink &link)
    : m_setup(std::move(setup)), m_view(view), m_link(link), m_board(std::make_unique<clsBoard>()),
      m_dictionary(std::make_unique<clsDictionary>()),
      m_entryLevels(std::make_unique<clsColLevelLetterLinks>()),
      m_players(std::make_unique<clsPlayerList>()) {
  if (m_setup.traceEnabled && m_setup.trace)
    m_dictionary->SetTrace(m_setup.traceEnabled, m_setup.trace);
  for (auto &list : m_lists)
    list = std::make_unique<clsWordlist>();
}

GameSession::~GameSession() = default;

void GameSession::AttachListViews(const std::array<IWordlistView *, 4> &views) {
  m_listViews = views;
  for (std::size_t i = 0; i < m_lists.size(); ++i)
    if (m_lists[i])
      m_lists[i]->setLstView(m_listViews[i]);
}

bool GameSession::Tracing() const {
  return m_setup.traceEnabled && m_setup.trace && m_setup.traceEnabled();
}

clsWordlist *GameSession::List(int index) const {
  if (index < 0 || index >= static_cast<int>(m_lists.size()))
    return nullptr;
  return m_lists[static_cast<std::size_t>(index)].get();
}

std::vector<const clsWordlist *> GameSession::ListsTakingPart() const {
  std::vector<const clsWordlist *> lists;
  const int count = m_status.InternetGame || m_computerGame ? m_playerCount : 1;
  for (int g = 0; g < count; ++g)
    lists.push_back(m_lists[static_cast<std::size_t>(g)].get());
  return lists;
}

void GameSession::SetPlayerCount(int players) {
  m_playerCount = std::clamp(players, 1, 4);
  m_view.PlayersChanged(m_playerCount);
}

GameSession::Mode GameSession::CurrentMode() const {
  if (m_status.InternetGame)
    return m_status.IsServer ? Mode::Host : Mode::Client;
  return m_computerGame ? Mode::VsComputer : Mode::Solo;
}

GameSession::Phase GameSession::CurrentPhase() const {
  if (m_status.gameinprogress)
    return Phase::Running;
  if (m_resultsPending)
    return Phase::AwaitingResults;
  return m_status.TicksAtStart != 0 ? Phase::Over : Phase::Idle;
}

clsScoreRules GameSession::ScoreRules() const {
  return clsScoreRules{m_setup.rules->ScoreMode, m_setup.rules->MaskedWords};
}

void GameSession::SetScore(std::int32_t score) {
  m_score = score;
  m_view.Score(score);
}

// ---------------------------------------------------------------- game life

bool GameSession::NeedsConfirmToCancel() const {
  return !m_status.InternetGame && m_status.gameinprogress;
}

void GameSession::SetGameInProgress(bool inProgress) {
  m_status.gameinprogress = inProgress;
  m_view.PlayState(inProgress);
}

void GameSession::NewGame() {
  const std::optional<std::string> chosenBoard = std::exchange(m_nextBoard, std::nullopt);
  // After a finished tournament the next game starts a new one.
  if (std::exchange(m_tournamentOver, false))
    m_players->ClearScore();
  m_view.TournamentResult({});
  m_view.PlaySound(SoundEvent::NewGame);
  m_view.SolverAvailable(false);
  if (m_status.InternetGame) {
    if (!NetworkNewGameSteps())
      return;
  } else if (chosenBoard) {
    m_board->CreateBoard(*chosenBoard);
  } else {
    m_board->Generate();
    ComputerNewGameSteps();
  }
  StartGame();
}

void GameSession::StartGame() {
  m_resultsWaitSince = 0;
  m_view.Status(StatusText::GameStarted, {});
  m_view.GameStarting();
  m_status.TicksAtStart = m_setup.clock();
  SetGameInProgress(true);
  m_status.CurrentWord.clear();
  m_view.TimeLeft(static_cast<std::int64_t>(m_setup.rules->Duration) * 60);
  SetScore(0);
  // Nobody joins once a game has started.
  if (m_status.InternetGame && m_status.IsServer)
    m_link.StopListening();
  for (std::size_t i = 0; i < m_lists.size(); ++i) {
    if (m_lists[i] && (i == 0 || m_status.InternetGame || m_computerGame)) {
      m_lists[i]->Clear();
      m_view.ListCleared(static_cast<int>(i), false);
    }
  }
  m_view.Status(StatusText::GameStarted, {});
  m_view.ClockRunning(true);
  m_view.BoardChanged();
}

void GameSession::Tick(std::int64_t nowMs) {
  if (!m_status.gameinprogress) {
    WaitForResults(nowMs);
    return;
  }
  const std::int64_t remaining =
      GameClock::RemainingSeconds(m_setup.rules->Duration, nowMs, m_status.TicksAtStart);
  if (m_computerGame)
    DeliverComputerWords(nowMs - m_status.TicksAtStart);
  if (remaining >= 0) {
    m_view.TimeLeft(remaining);
    return;
  }
  m_view.TimeLeft(0);
  m_view.ClockRunning(false);
  if (!m_status.CurrentWord.empty())
    Commit();
  SetGameInProgress(false);
  m_view.PlaySound(SoundEvent::GameOver);
  m_view.Status(StatusText::GameOver, {});
  if (m_status.InternetGame) {
    NetworkGameOverSteps();
    return;
  }
  if (m_computerGame) {
    ComputerGameOverSteps();
    return;
  }
  if (m_setup.rules->ShowSolver)
    m_view.SolverWanted();
  m_view.SolverAvailable(true);
  m_view.GameFinished();
}

void GameSession::Cancel() {
  m_resultsWaitSince = 0;
  m_view.Status(StatusText::GameCancelled, {});
  m_view.ClockRunning(false);
  SetGameInProgress(false);
  if (m_status.InternetGame)
    NetworkCancelSteps();
  else if (m_computerGame)
    m_resultsPending = false;
}

// ---------------------------------------------------------------- word entry

void GameSession::TypeLetter(const std::string &letter) {
  if (!m_status.gameinprogress || letter.empty())
    return;
  const WordEntryModel::LetterStep step = WordEntryModel::AddTypedLetter(
      *m_entryLevels, *m_board, !m_status.CurrentWord.empty(), letter);
  if (!step.accepted)
    return;
  m_status.CurrentWord += letter;
  m_view.Status(StatusText::Clear, {});
  for (const int tile : step.tiles)
    SelectTile(letter, tile, false, step.ambiguous);
}

void GameSession::EnterPressed() {
  if (!m_status.gameinprogress || m_status.CurrentWord.empty())
    return;
  ClearLevels();
  Commit();
}

void GameSession::SelectTile(const std::string &letter, int tile, bool greyOthers, bool underline) {
  if (tile < 0 || tile >= clsBoard::kTileCount)
    return;
  const int slot = WordEntryModel::LetterPositions(m_status.CurrentWord) - 1;
  if (slot >= 0 && slot < kStripSlots && !letter.empty())
    m_view.StripLetter(slot, letter);

  if (underline)
    m_board->SetTileUnderlined(columnOf(tile), rowOf(tile), true);
  else
    m_board->SetTileVisible(columnOf(tile), rowOf(tile), false);

  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    const int dc = std::abs(columnOf(t) - columnOf(tile)), dr = std::abs(rowOf(t) - rowOf(tile));
    if (dc <= 1 && dr <= 1 && t != tile)
      m_board->SetTileGreyed(columnOf(t), rowOf(t), false);
    else if (greyOthers)
      m_board->SetTileGreyed(columnOf(t), rowOf(t), true);
  }
  m_view.BoardChanged();
}

void GameSession::PressTile(int tile) {
  if (!m_status.gameinprogress || tile < 0 || tile >= clsBoard::kTileCount ||
      !m_board->TileVisible(columnOf(tile), rowOf(tile)))
    return;
  m_view.Status(StatusText::Clear, {});
  // A new word replaces any word in progress, typed ones included.
  ClearLevels();
  m_board->ResetBoardStatus();
  m_view.StripCleared();
  m_status.CurrentWord = m_board->TileValue(tile);
  m_mouseWord = true;
  SelectTile(m_status.CurrentWord, tile, true, false);
}

void GameSession::DragOverTile(int tile) {
  if (!m_status.gameinprogress || m_status.CurrentWord.empty() || !m_mouseWord)
    return;
  if (tile < 0 || tile >= clsBoard::kTileCount ||
      m_board->TileGreyed(columnOf(tile), rowOf(tile)) ||
      !m_board->TileVisible(columnOf(tile), rowOf(tile)))
    return;
  const std::string value = m_board->TileValue(tile);
  m_status.CurrentWord += value;
  SelectTile(value, tile, true, false);
}

void GameSession::PointerOverTile() {
  if (m_status.gameinprogress && !m_status.CurrentWord.empty())
    Commit();
}

void GameSession::Release() {
  if (!m_mouseWord)
    return;
  m_mouseWord = false;
  if (m_status.gameinprogress && !m_status.CurrentWord.empty())
    Commit();
}

void GameSession::ClearLevels() {
  PathTree::ClearLevels(*m_entryLevels);
}

void GameSession::Commit() {
  if (!m_status.gameinprogress)
    return;
  const std::string word = m_status.CurrentWord;
  m_status.CurrentWord.clear();
  ClearLevels();
  m_view.StripCleared();
  m_board->ResetBoardStatus();
  m_view.BoardChanged();

  clsWordlist &own = *m_lists[0];
  switch (WordEntryModel::CheckWord(word, own, *m_dictionary)) {
  case WordEntryModel::Verdict::TooShort:
    m_view.Status(StatusText::TooShort, word);
    m_view.PlaySound(SoundEvent::TooShort);
    return;
  case WordEntryModel::Verdict::AlreadyInList:
    m_view.Status(StatusText::AlreadyInList, word);
    m_view.PlaySound(SoundEvent::AlreadyInList);
    return;
  case WordEntryModel::Verdict::NotAWord:
    if (Tracing()) {
      m_setup.trace("InvalidWord=" + word);
      m_dictionary->DumpStatus();
    }
    m_view.Status(StatusText::NotAWord, word);
    m_view.PlaySound(SoundEvent::NotAWord);
    return;
  case WordEntryModel::Verdict::Valid: break;
  }
  if (Tracing())
    m_setup.trace("ValidWord=" + word);
  own.AddWord(word, true, ScoreRules());
  if ((m_status.InternetGame || m_computerGame) && m_setup.rules->MaskedWords)
    MarkSharedWord(word, 1);
  SetScore(m_setup.rules->ScoreUniqueWords ? own.ScoreUnique() : own.score());
  m_view.Status(StatusText::Clear, {});
  if (m_status.InternetGame)
    m_link.SendWord(word);
}

void GameSession::MarkSharedWord(const std::string &word, std::int32_t player) {
  if (player < 1 || player > 4 || !m_lists[static_cast<std::size_t>(player - 1)])
    return;
  clsWordlist &finder = *m_lists[static_cast<std::size_t>(player - 1)];
  const std::int32_t score = ScoreRules().getScore(word);
  for (std::int32_t i = 1; i <= m_playerCount; ++i) {
    clsWordlist *other = m_lists[static_cast<std::size_t>(i - 1)].get();
    if (i == player || other == nullptr || other->NotInList(word))
      continue;
    other->MarkDuplicate(word, player, score);
    finder.MarkDuplicate(word, i, score);
  }
}

void GameSession::ResetList(int index) {
  const auto slot = static_cast<std::size_t>(index);
  m_lists[slot] = std::make_unique<clsWordlist>();
  m_lists[slot]->setLstView(m_listViews[slot]);
  m_view.ListCleared(index, true);
}

// ---------------------------------------------------------------- the computer

void GameSession::ComputerLevelChosen(int level) {
  level = OptionRules::ComputerOpponent.OrDefault(level);
  m_setup.rules->ComputerOpponent = level;
  m_computerOffForSession = false;
  m_view.ComputerLevelShown(level);
  // Turned off between games, the session goes back to solo play at once;
  // a game under way is played out against the computer.
  if (level == 0 && !m_status.gameinprogress)
    LeaveComputerGame();
}

int GameSession::ComputerOpponentInEffect() const {
  if (m_computerOffForSession || m_status.InternetGame)
    return 0;
  return OptionRules::ComputerOpponent.OrDefault(m_setup.rules->ComputerOpponent);
}

void GameSession::SetComputerName(const std::string &name) {
  m_computerName = name;
  if (m_computerGame) {
    m_view.PlayerName(2, name);
    m_players->ChangeName(2, name);
  }
}

void GameSession::TurnComputerOffForSession() {
  m_computerOffForSession = true;
  m_view.ComputerLevelShown(0);
  LeaveComputerGame();
}

void GameSession::LeaveComputerGame() {
  m_computer.Clear();
  if (!m_computerGame)
    return;
  m_computerGame = false;
  m_resultsPending = false;
  m_players->Clear();
  m_lists[1].reset();
  m_view.ListCleared(1, true);
  m_view.PlayerName(2, {});
  SetPlayerCount(1);
}

void GameSession::ComputerNewGameSteps() {
  const int level = ComputerOpponentInEffect();
  if (level == 0) {
    LeaveComputerGame();
    return;
  }
  // The first game against the computer sets up its place; later ones keep
  // the player list, so totals and a tournament run on from game to game.
  if (!m_computerGame || m_players->NumberOfPlayers() != 2 || !m_lists[1]) {
    m_players->Clear();
    m_players->AddPlayer(m_setup.ownName());
    m_players->AddPlayer(m_computerName);
    ResetList(1);
    m_view.PlayerName(2, m_computerName);
    m_computerGame = true;
    SetPlayerCount(2);
  }
  m_players->ResetPlayerStatus();
  m_resultsPending = true;
  m_computer.Plan(*m_board, *m_dictionary, level, m_setup.rules->Duration * 60,
                  m_setup.opponentSeed());
}

void GameSession::DeliverComputerWords(std::int64_t elapsedMs) {
  if (!m_resultsPending)
    return;
  // The computer's words come in as a peer's would.
  for (const std::string &word : m_computer.Due(elapsedMs))
    WordReceived(word, 2);
}

void GameSession::ComputerGameOverSteps() {
  // Every planned word lies within the game, so all have arrived by now.
  DeliverComputerWords(std::numeric_limits<std::int64_t>::max());
  if (m_lists[1])
    m_lists[1]->completed = true;
  GameOver(m_score, 1);
  // Games against the computer count in the record of one's games as well.
  m_view.GameFinished();
}

// ---------------------------------------------------------------- network commands

void GameSession::AllLooksNormal() {
  for (int player = 1; player <= 4; ++player)
    m_view.PlayerLookChanged(player, PlayerLook::Normal);
}

void GameSession::BeginHosting() {
  TurnComputerOffForSession();
  m_status.IsServer = true;
  m_status.InternetGame = true;
  m_link.SetStatus(NetStatus::Hosting);
}

void GameSession::HostingFailed() {
  m_status.IsServer = false;
  m_status.InternetGame = false;
  m_link.Close();
}

void GameSession::BeginJoining() {
  TurnComputerOffForSession();
  m_status.IsServer = false;
  m_status.InternetGame = true;
  m_link.SetStatus(NetStatus::Joining);
}

void GameSession::Joined() {
  m_view.PlaySound(SoundEvent::Connected);
  m_link.SetStatus(NetStatus::Idle);
  m_view.ReadyEnabled(true);
}

void GameSession::JoinFailed() {
  m_status.InternetGame = false;
  m_link.Close();
}

void GameSession::ResetPlayersToSelf() {
  m_players->Clear();
  m_players->AddPlayer(m_setup.ownName());
  for (std::size_t i = 1; i < m_lists.size(); ++i) {
    m_lists[i].reset();
    m_view.ListCleared(static_cast<int>(i), true);
    m_view.PlayerName(static_cast<int>(i) + 1, {});
  }
  AllLooksNormal();
  SetPlayerCount(1);
}

void GameSession::Disconnect() {
  AllLooksNormal();
  Cancel();
  m_status.InternetGame = false;
  m_link.Close();
  m_players->Clear();
  m_view.NetworkMenus(true);
}

void GameSession::ConnectionLost() {
  m_resultsWaitSince = 0;
  m_status.InternetGame = false;
  SetGameInProgress(false);
  m_view.NetworkMenus(true);
}

void GameSession::HostLost() {
  m_resultsWaitSince = 0;
  m_resultsPending = false;
  m_view.ClockRunning(false);
  m_mouseWord = false;
  m_status.CurrentWord.clear();
  ClearLevels();
  m_board->ResetBoardStatus();
  m_view.StripCleared();
  m_view.BoardChanged();
  m_status.InternetGame = false;
  SetGameInProgress(false);
  m_link.Close();
  AllLooksNormal();
  m_view.ReadyEnabled(false);
  m_view.NetworkMenus(true);
  m_view.Status(StatusText::HostLost, {});
}

void GameSession::ClearAllScores() {
  m_players->ClearScore();
  if (m_status.IsServer)
    m_link.ResetScore();
}

void GameSession::ReadyPressed() {
  if (m_players->NumberOfPlayers() > 1)
    m_link.SendReady();
  m_view.ReadyEnabled(false);
  PlayerReady(1);
}

void GameSession::OwnNameChanged(const std::string &name) {
  if (m_status.InternetGame) {
    m_link.ChangePlayerName(name);
    m_players->ChangeName(1, name);
  } else if (m_computerGame) {
    m_players->ChangeName(1, name);
  }
}

// ---------------------------------------------------------------- network game steps

bool GameSession::NetworkNewGameSteps() {
  const bool hostsOthers = m_status.IsServer && !NetworkGame::HostPlaysAlone(*m_players);
  if (m_status.IsServer)
    m_board->Generate();
  if (hostsOthers && !CanSendNewGame())
    return false;
  AllLooksNormal();
  m_players->ResetPlayerStatus();
  m_link.SetStatus(NetStatus::GameStarted);
  m_resultsPending = true;
  if (!m_status.IsServer)
    return true; // a client plays on the board that came with the game
  if (!hostsOthers) {
    // Alone, or everybody who joined has left: the game is played locally.
    m_status.InternetGame = false;
    m_resultsPending = false;
    m_players->Clear();
    return true;
  }
  const GameRules &rules = *m_setup.rules;
  if (!m_link.SendNewGame(rules.MaskedWords, rules.ScoreUniqueWords, rules.Duration,
                          rules.TournamentMode, rules.ScoreLimit, m_board->SerializeBoard())) {
    m_resultsPending = false;
    m_link.SetStatus(NetStatus::Idle);
    m_view.ReadyEnabled(true);
    m_view.NewGameProblem();
    return false;
  }
  return true;
}

bool GameSession::CanSendNewGame() {
  wire::NewGameSettings game;
  game.Duration = m_setup.rules->Duration;
  game.TournamentM = m_setup.rules->TournamentMode;
  game.TournamentScore = m_setup.rules->ScoreLimit;
  game.Board = m_board->SerializeBoard();
  if (wire::IsPlayableGame(game))
    return true;
  // A game the others cannot be sent is not started here either. Everybody
  // stays ready, so once the options are put right the host's Ready starts it.
  m_view.ReadyEnabled(true);
  m_view.NewGameProblem();
  return false;
}

void GameSession::NetworkGameOverSteps() {
  m_link.SetStatus(NetStatus::Idle);
  m_link.SendGameOver(m_score);
  GameOver(m_score, 1);
  // The host waits a bounded time for the others' end of game; the clock
  // goes on ticking for that.
  if (m_resultsPending && m_status.InternetGame && m_status.IsServer) {
    m_resultsWaitSince = m_setup.clock();
    m_view.ClockRunning(true);
  }
}

void GameSession::WaitForResults(std::int64_t nowMs) {
  if (m_resultsWaitSince == 0)
    return;
  if (!m_resultsPending || !m_status.InternetGame || !m_status.IsServer) {
    m_resultsWaitSince = 0;
    m_view.ClockRunning(false);
    return;
  }
  if (nowMs - m_resultsWaitSince < kResultsWaitMs)
    return;
  m_resultsWaitSince = 0;
  m_view.ClockRunning(false);
  // A player whose end of game has not come by now is cut off as a lost
  // one; the results then go to everybody still here.
  const int players = std::min(m_players->NumberOfPlayers(), 4);
  for (int j = 2; j <= players; ++j) {
    const clsWordlist *list = m_lists[static_cast<std::size_t>(j - 1)].get();
    if (list == nullptr || list->completed || m_players->IsPlayerDisconnected(j))
      continue;
    m_link.DropPlayer(j);
    CommunicationError(j);
  }
}

void GameSession::NetworkCancelSteps() {
  m_resultsPending = false;
  m_view.ReadyEnabled(true);
  m_link.SetStatus(NetStatus::Idle);
  if (m_status.IsServer && m_players->NumberOfPlayers() > 1)
    m_link.CancelGame();
  else if (m_status.IsServer)
    m_players->Clear();
}

void GameSession::ScoreResults() {
  m_resultsPending = false;
  if (std::exchange(m_resultsWaitSince, 0) != 0)
    m_view.ClockRunning(false);
  m_view.ReadyEnabled(true);
  const int players = std::min(m_players->NumberOfPlayers(), 4);
  const clsScoreRules rules = ScoreRules();
  for (int j = 2; j <= players; ++j) {
    if (m_lists[static_cast<std::size_t>(j - 1)])
      m_lists[static_cast<std::size_t>(j - 1)]->ShowWords(rules);
  }
  // Without masked words the shared words are found only now; they are
  // marked before the scores are entered, so that the unique totals count.
  if (!m_setup.rules->MaskedWords) {
    std::vector<clsWordlist *> lists;
    for (int j = 0; j < players; ++j)
      lists.push_back(m_lists[static_cast<std::size_t>(j)].get());
    NetworkGame::MarkAllDuplicates(lists);
  }
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = m_lists[static_cast<std::size_t>(j - 1)].get();
    if (list == nullptr)
      continue;
    const NetworkGame::PlayerResult result =
        NetworkGame::ResultOf(*list, m_setup.rules->ScoreUniqueWords);
    m_players->AddScore(j, result.Score, result.Words, result.Categories);
  }
  if (m_setup.rules->ScoreUniqueWords && m_lists[0])
    SetScore(m_lists[0]->ScoreUnique());
  if (m_setup.rules->ShowSolver)
    m_view.SolverWanted();
  m_view.SolverAvailable(true);

  const NetworkGame::TournamentCheck check = NetworkGame::CheckTournament(
      m_setup.rules->TournamentMode == 1, m_status.InternetGame || m_computerGame,
      m_players->GetTopScore(), m_setup.rules->ScoreLimit, m_players->GetTopPlayer());
  switch (check.Outcome) {
  case NetworkGame::TournamentOutcome::GoesOn: return;
  case NetworkGame::TournamentOutcome::ExtraTime:
  case NetworkGame::TournamentOutcome::Winner:
    ShowTournamentResult(m_players->GetTopPlayer());
    return;
  }
}

void GameSession::ShowTournamentResult(const std::vector<std::string> &topPlayers) {
  if (topPlayers.empty())
    return;
  m_view.TournamentResult(topPlayers);
  if (topPlayers.size() > 1)
    return;
  m_tournamentOver = true;
  m_view.PlaySound(SoundEvent::TournamentWon);
}

// ---------------------------------------------------------------- callbacks

void GameSession::NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords,
                          int Duration, int TournamentM, int TournamentScore) {
  // The message processor passes on only games within the options' rules;
  // anything else would be played differently here than on the host.
  wire::NewGameSettings game;
  game.Duration = Duration;
  game.TournamentM = TournamentM;
  game.TournamentScore = TournamentScore;
  game.Board = strBoard;
  if (!wire::IsPlayableGame(game))
    return;
  m_board->CreateBoard(strBoard);
  // The host's rules are played by, and so saved with this player's options.
  GameRules &rules = *m_setup.rules;
  rules.Duration = static_cast<std::int16_t>(Duration);
  rules.MaskedWords = MaskedWords;
  rules.ScoreUniqueWords = UniqueWords;
  rules.TournamentMode = TournamentM;
  rules.ScoreLimit = TournamentScore;
  m_link.SetStatus(NetStatus::GameStarted);
  NewGame();
}

void GameSession::NewPlayer(const std::string &PlayerName, int PlayerNum) {
  m_view.PlaySound(SoundEvent::PlayerJoined);
  if (PlayerNum > m_players->NumberOfPlayers()) {
    if (m_players->NumberOfPlayers() == 0)
      m_players->AddPlayer(m_setup.ownName());
    const int index = m_players->NumberOfPlayers();
    // There is room for four players.
    if (index >= 4)
      return;
    ResetList(index);
    if (m_players->PlayerReady(1))
      m_link.SendReady();
    m_players->AddPlayer(PlayerName);
    m_view.PlayerName(index + 1, PlayerName);
    m_view.PlayerLookChanged(index + 1, PlayerLook::Normal);
    SetPlayerCount(m_players->NumberOfPlayers());
    return;
  }
  if (PlayerNum < 2)
    return;
  m_players->ReconnectPlayer(PlayerNum);
  if (m_players->GetPlayer(PlayerNum) != PlayerName)
    PlayerNameChanged(PlayerName, PlayerNum);
  if (!m_status.IsServer)
    m_view.PlayersChanged(m_playerCount);
}

void GameSession::PlayerNameChanged(const std::string &newName, int PlayerNum) {
  if (PlayerNum < 1 || PlayerNum > std::min(m_players->NumberOfPlayers(), 4))
    return;
  m_view.PlayerName(PlayerNum, newName);
  m_players->ChangeName(PlayerNum, newName);
}

void GameSession::PlayerReady(int PlayerNum) {
  m_view.PlaySound(SoundEvent::PlayerReady);
  if (PlayerNum < 1 || PlayerNum > std::min(m_players->NumberOfPlayers(), 4))
    return;
  // A player announces itself ready again when somebody joins; counting it
  // twice would start the game before everybody is ready.
  if (!m_players->PlayerReady(PlayerNum))
    m_players->SetPlayerReady(PlayerNum);
  if (m_status.InternetGame && m_status.IsServer && NetworkGame::EveryoneHereIsReady(*m_players)) {
    NewGame();
    return;
  }
  if (PlayerNum != 1)
    m_view.Status(StatusText::PlayerReady, m_players->GetPlayer(PlayerNum));
  m_view.PlayerLookChanged(PlayerNum, PlayerLook::Ready);
}

void GameSession::WordReceived(const std::string &Word, int PlayerNum) {
  if (PlayerNum < 2 || PlayerNum > std::min(m_players->NumberOfPlayers(), 4))
    return;
  clsWordlist *list = m_lists[static_cast<std::size_t>(PlayerNum - 1)].get();
  if (list == nullptr || !list->NotInList(Word))
    return;
  if (m_status.InternetGame && m_status.IsServer && !WordStandsOnHost(Word)) {
    m_view.WordRejected(PlayerNum, m_players->GetPlayer(PlayerNum), Word);
    return;
  }
  list->AddWord(Word, false, ScoreRules());
  if (m_setup.rules->MaskedWords) {
    MarkSharedWord(Word, PlayerNum);
    if (m_setup.rules->ScoreUniqueWords && m_lists[0])
      SetScore(m_lists[0]->ScoreUnique());
  }
}

void GameSession::GameOver(int, int PlayerNum) {
  const int players = std::min(m_players->NumberOfPlayers(), 4);
  if (!m_resultsPending || PlayerNum < 1 || PlayerNum > players)
    return;
  if (clsWordlist *list = m_lists[static_cast<std::size_t>(PlayerNum - 1)].get())
    list->completed = true;
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = m_lists[static_cast<std::size_t>(j - 1)].get();
    // A lost player sends no end of game; the others do not wait for it.
    const bool done =
        list == nullptr || list->completed || (j > 1 && m_players->IsPlayerDisconnected(j));
    if (!done)
      return;
  }
  ScoreResults();
}

void GameSession::CancelGame() {
  SetGameInProgress(false);
  Cancel();
}

void GameSession::ResetScore() {
  m_players->ClearScore();
}

void GameSession::ChatReceived(const std::string &text, int PlayerNum) {
  m_view.PlaySound(SoundEvent::Chat);
  m_view.ChatLine(PlayerNum, text);
}

bool GameSession::WordStandsOnHost(const std::string &word) {
  // The same rules as the own words: long enough, along a path of the board
  // and in this program's dictionary, which the players share.
  return word.size() > 3 && !Solver::FirstPath(*m_board, word).empty() &&
         m_dictionary->WordExists(word);
}

void GameSession::CommunicationError(int PlayerNum) {
  // A joined player's only connection is the host: without it there is no
  // game to play on, even when the host had not introduced itself yet.
  const bool hostLost = m_status.InternetGame && !m_status.IsServer && PlayerNum == 2;
  if (PlayerNum < 1 || PlayerNum > m_players->NumberOfPlayers() ||
      m_players->IsPlayerDisconnected(PlayerNum)) {
    if (hostLost)
      HostLost();
    return;
  }
  m_players->DisconnectPlayer(PlayerNum);
  m_view.PlayerLost(PlayerNum, m_players->GetPlayer(PlayerNum));
  if (hostLost) {
    HostLost();
    return;
  }
  // The results may have waited only for this player.
  if (m_resultsPending && m_lists[0] && m_lists[0]->completed)
    GameOver(0, 1);
  // So may the next game, when everybody else had already said ready.
  else if (m_status.InternetGame && m_status.IsServer && !m_status.gameinprogress &&
           !m_resultsPending && !NetworkGame::HostPlaysAlone(*m_players) &&
           NetworkGame::EveryoneHereIsReady(*m_players))
    NewGame();
}
