#include "game/session/NetworkRound.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "game/session/GameLink.h"
#include "game/session/GameView.h"
#include "game/session/NetworkGame.h"
#include "game/session/clsGameStatus.h"
#include "net/ChatText.h"
#include "net/WireProtocol.h"
#include "options/GameRules.h"
#include "scoring/Scoring.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

NetworkRound::NetworkRound(Parts parts)
    : m_parts(std::move(parts)), m_game(m_parts.game), m_status(m_parts.status),
      m_players(m_parts.players), m_view(m_parts.view), m_link(m_parts.link) {
  m_link.SetReferee(this);
}

NetworkRound::~NetworkRound() {
  m_link.SetReferee(nullptr);
}

bool NetworkRound::TakeTournamentOver() {
  return std::exchange(m_tournamentOver, false);
}

bool NetworkRound::Hosting() const {
  return m_status.InternetGame && m_status.IsServer;
}

void NetworkRound::AllLooksNormal() {
  for (int player = 1; player <= 4; ++player)
    m_view.PlayerLookChanged(player, PlayerLook::Normal);
}

// ---------------------------------------------------------------- connection commands

void NetworkRound::BeginHosting() {
  m_game.TurnComputerOffForSession();
  m_status.IsServer = true;
  m_status.InternetGame = true;
  m_link.SetStatus(NetStatus::Hosting);
}

void NetworkRound::HostingFailed() {
  m_status.IsServer = false;
  m_status.InternetGame = false;
  m_link.Close();
}

void NetworkRound::Listening() {
  m_view.NetworkMenus(false);
}

void NetworkRound::BeginJoining() {
  m_game.TurnComputerOffForSession();
  m_status.IsServer = false;
  m_status.InternetGame = true;
  m_link.SetStatus(NetStatus::Joining);
  m_view.NetworkMenus(false);
}

void NetworkRound::Joined() {
  m_view.PlaySound(SoundEvent::Connected);
  m_link.SetStatus(NetStatus::Idle);
  m_view.ReadyEnabled(true);
}

void NetworkRound::JoinFailed() {
  m_status.InternetGame = false;
  m_link.Close();
  m_view.NetworkMenus(true);
}

void NetworkRound::ShowConnectionMenus() {
  m_view.NetworkMenus(!m_status.InternetGame);
}

void NetworkRound::ResetPlayersToSelf() {
  m_players.Clear();
  m_players.AddPlayer(m_parts.ownName());
  for (int i = 1; i < 4; ++i) {
    m_game.DropList(i);
    m_view.PlayerName(i + 1, {});
  }
  AllLooksNormal();
  m_game.SetPlayerCount(1);
}

void NetworkRound::Disconnect() {
  AllLooksNormal();
  m_game.StopGame();
  m_status.InternetGame = false;
  m_link.Close();
  m_players.Clear();
  m_view.NetworkMenus(true);
}

void NetworkRound::ConnectionLost() {
  m_resultsWaitSince = 0;
  m_status.InternetGame = false;
  m_game.SetGameInProgress(false);
  m_view.NetworkMenus(true);
}

void NetworkRound::HostLost() {
  m_resultsWaitSince = 0;
  m_resultsPending = false;
  m_view.ClockRunning(false);
  m_game.DropWordInProgress();
  m_status.InternetGame = false;
  m_game.SetGameInProgress(false);
  m_link.Close();
  AllLooksNormal();
  m_view.ReadyEnabled(false);
  m_view.NetworkMenus(true);
  m_view.Status(StatusText::HostLost, {});
}

void NetworkRound::ClearAllScores() {
  m_players.ClearScore();
  if (m_status.IsServer)
    m_link.ResetScore();
}

void NetworkRound::ReadyPressed() {
  if (m_players.NumberOfPlayers() > 1)
    m_link.SendReady();
  m_view.ReadyEnabled(false);
  PlayerReady(1);
}

void NetworkRound::OwnNameChanged(const std::string &name) {
  if (m_status.InternetGame) {
    m_link.ChangePlayerName(name);
    m_players.ChangeName(1, name);
  } else if (m_game.PlaysComputer()) {
    m_players.ChangeName(1, name);
  }
}

// ---------------------------------------------------------------- the game's life

bool NetworkRound::NewGameSteps() {
  const bool hostsOthers = m_status.IsServer && !NetworkGame::HostPlaysAlone(m_players);
  if (m_status.IsServer)
    m_parts.board.Generate();
  if (hostsOthers && !CanSendNewGame())
    return false;
  AllLooksNormal();
  m_players.ResetPlayerStatus();
  m_link.SetStatus(NetStatus::GameStarted);
  m_resultsPending = true;
  if (!m_status.IsServer)
    return true; // a client plays on the board that came with the game
  if (!hostsOthers) {
    // Alone, or everybody who joined has left: the game is played locally.
    m_status.InternetGame = false;
    m_resultsPending = false;
    m_players.Clear();
    return true;
  }
  const GameRules &rules = m_parts.rules;
  // Named before the game, so that a player with another dictionary knows
  // why the host refuses some of her words.
  m_link.SendDictionaryName(DictionaryName());
  if (!m_link.SendNewGame(rules.MaskedWords, rules.ScoreUniqueWords, rules.Duration,
                          rules.TournamentMode, rules.ScoreLimit, m_parts.board.SerializeBoard())) {
    m_resultsPending = false;
    m_link.SetStatus(NetStatus::Idle);
    m_view.ReadyEnabled(true);
    m_view.NewGameProblem();
    return false;
  }
  return true;
}

bool NetworkRound::CanSendNewGame() {
  wire::NewGameSettings game;
  game.Duration = m_parts.rules.Duration;
  game.TournamentM = m_parts.rules.TournamentMode;
  game.TournamentScore = m_parts.rules.ScoreLimit;
  game.Board = m_parts.board.SerializeBoard();
  if (wire::IsPlayableGame(game))
    return true;
  // A game the others cannot be sent is not started here either. Everybody
  // stays ready, so once the options are put right the host's Ready starts it.
  m_view.ReadyEnabled(true);
  m_view.NewGameProblem();
  return false;
}

void NetworkRound::GameStarted() {
  m_resultsWaitSince = 0;
  // Whoever comes during the game is told to wait and joins the next one.
  if (Hosting())
    m_link.AdmitNewcomers(false);
}

void NetworkRound::WordFound(const std::string &word) {
  if (m_status.InternetGame)
    m_link.SendWord(word);
}

void NetworkRound::GameOverSteps() {
  const std::int32_t score = m_game.Score();
  m_link.SetStatus(NetStatus::Idle);
  m_link.SendGameOver(score);
  GameOver(score, 1);
  // The host waits a bounded time for the others' end of game, a joined
  // player a longer one for the host's; the clock goes on ticking for that.
  if (m_resultsPending && m_status.InternetGame) {
    m_resultsWaitSince = m_parts.clock();
    m_view.ClockRunning(true);
  }
}

void NetworkRound::WaitForResults(std::int64_t nowMs) {
  if (m_resultsWaitSince == 0)
    return;
  if (!m_resultsPending || !m_status.InternetGame) {
    m_resultsWaitSince = 0;
    m_view.ClockRunning(false);
    return;
  }
  if (!Hosting()) {
    // The host's game ends with everybody's, and it cuts off a silent
    // player after its own wait: a host still silent after both has left
    // this player waiting for ever, so the game is given up.
    if (nowMs - m_resultsWaitSince < kHostResultsWaitMs)
      return;
    HostLost();
    m_view.Status(StatusText::HostNeverEnded, {});
    return;
  }
  if (nowMs - m_resultsWaitSince < kResultsWaitMs)
    return;
  m_resultsWaitSince = 0;
  m_view.ClockRunning(false);
  // A player whose end of game has not come by now is cut off as a lost
  // one; the results then go to everybody still here.
  const int players = std::min(m_players.NumberOfPlayers(), 4);
  for (int j = 2; j <= players; ++j) {
    const clsWordlist *list = m_game.List(j - 1);
    if (list == nullptr || list->completed || m_players.IsPlayerDisconnected(j))
      continue;
    m_link.DropPlayer(j);
    CommunicationError(j);
  }
}

void NetworkRound::CancelSteps() {
  m_resultsPending = false;
  if (Hosting())
    m_link.AdmitNewcomers(true);
  m_view.ReadyEnabled(true);
  m_link.SetStatus(NetStatus::Idle);
  if (m_status.IsServer && m_players.NumberOfPlayers() > 1)
    m_link.CancelGame();
  else if (m_status.IsServer)
    m_players.Clear();
}

void NetworkRound::ScoreResults() {
  m_resultsPending = false;
  if (Hosting())
    m_link.AdmitNewcomers(true);
  if (std::exchange(m_resultsWaitSince, 0) != 0)
    m_view.ClockRunning(false);
  m_view.ReadyEnabled(true);
  const GameRules &options = m_parts.rules;
  const int players = std::min(m_players.NumberOfPlayers(), 4);
  const clsScoreRules rules{options.ScoreMode, options.MaskedWords};
  for (int j = 2; j <= players; ++j) {
    if (clsWordlist *list = m_game.List(j - 1))
      list->ShowWords(rules);
  }
  // Without masked words the shared words are found only now; they are
  // marked before the scores are entered, so that the unique totals count.
  if (!options.MaskedWords) {
    std::vector<clsWordlist *> lists;
    for (int j = 0; j < players; ++j)
      lists.push_back(m_game.List(j));
    NetworkGame::MarkAllDuplicates(lists);
  }
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = m_game.List(j - 1);
    if (list == nullptr)
      continue;
    const NetworkGame::PlayerResult result = NetworkGame::ResultOf(*list, options.ScoreUniqueWords);
    m_players.AddScore(j, result.Score, result.Words, result.Categories);
  }
  if (options.ScoreUniqueWords && m_game.List(0) != nullptr)
    m_game.SetScore(m_game.List(0)->ScoreUnique());
  if (options.ShowSolver)
    m_view.SolverWanted();
  m_view.SolverAvailable(true);

  const NetworkGame::TournamentCheck check = NetworkGame::CheckTournament(
      options.TournamentMode == 1, m_status.InternetGame || m_game.PlaysComputer(),
      m_players.GetTopScore(), options.ScoreLimit, m_players.GetTopPlayer());
  switch (check.Outcome) {
  case NetworkGame::TournamentOutcome::GoesOn: return;
  case NetworkGame::TournamentOutcome::ExtraTime:
  case NetworkGame::TournamentOutcome::Winner:
    ShowTournamentResult(m_players.GetTopPlayer());
    return;
  }
}

void NetworkRound::ShowTournamentResult(const std::vector<std::string> &topPlayers) {
  if (topPlayers.empty())
    return;
  m_view.TournamentResult(topPlayers);
  if (topPlayers.size() > 1)
    return;
  m_tournamentOver = true;
  m_view.PlaySound(SoundEvent::TournamentWon);
}

// ---------------------------------------------------------------- the others' messages

void NetworkRound::NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords,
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
  m_parts.board.CreateBoard(strBoard);
  // The host's rules are played by, and so saved with this player's options.
  GameRules &rules = m_parts.rules;
  rules.Duration = static_cast<std::int16_t>(Duration);
  rules.MaskedWords = MaskedWords;
  rules.ScoreUniqueWords = UniqueWords;
  rules.TournamentMode = TournamentM;
  rules.ScoreLimit = TournamentScore;
  m_link.SetStatus(NetStatus::GameStarted);
  m_game.StartNextGame();
  ShowDictionaryDifference();
}

void NetworkRound::NewPlayer(const std::string &PlayerName, int PlayerNum) {
  m_view.PlaySound(SoundEvent::PlayerJoined);
  if (PlayerNum > m_players.NumberOfPlayers()) {
    if (m_players.NumberOfPlayers() == 0)
      m_players.AddPlayer(m_parts.ownName());
    const int index = m_players.NumberOfPlayers();
    // There is room for four players.
    if (index >= 4)
      return;
    m_game.NewList(index);
    if (m_players.PlayerReady(1))
      m_link.SendReady();
    m_players.AddPlayer(PlayerName);
    m_view.PlayerName(index + 1, PlayerName);
    m_view.PlayerLookChanged(index + 1, PlayerLook::Normal);
    m_game.SetPlayerCount(m_players.NumberOfPlayers());
    return;
  }
  if (PlayerNum < 2)
    return;
  m_players.ReconnectPlayer(PlayerNum);
  if (m_players.GetPlayer(PlayerNum) != PlayerName)
    PlayerNameChanged(PlayerName, PlayerNum);
  if (!m_status.IsServer)
    m_view.PlayersChanged(m_game.PlayerCount());
}

void NetworkRound::PlayerNameChanged(const std::string &newName, int PlayerNum) {
  if (PlayerNum < 1 || PlayerNum > std::min(m_players.NumberOfPlayers(), 4))
    return;
  m_view.PlayerName(PlayerNum, newName);
  m_players.ChangeName(PlayerNum, newName);
}

void NetworkRound::PlayerReady(int PlayerNum) {
  m_view.PlaySound(SoundEvent::PlayerReady);
  if (PlayerNum < 1 || PlayerNum > std::min(m_players.NumberOfPlayers(), 4))
    return;
  // A player announces itself ready again when somebody joins; counting it
  // twice would start the game before everybody is ready.
  if (!m_players.PlayerReady(PlayerNum))
    m_players.SetPlayerReady(PlayerNum);
  if (Hosting() && NetworkGame::EveryoneHereIsReady(m_players)) {
    m_game.StartNextGame();
    return;
  }
  if (PlayerNum != 1)
    m_view.Status(StatusText::PlayerReady, m_players.GetPlayer(PlayerNum));
  m_view.PlayerLookChanged(PlayerNum, PlayerLook::Ready);
}

void NetworkRound::WordReceived(const std::string &Word, int PlayerNum) {
  if (PlayerNum < 2 || PlayerNum > std::min(m_players.NumberOfPlayers(), 4))
    return;
  clsWordlist *list = m_game.List(PlayerNum - 1);
  if (list == nullptr || !list->NotInList(Word))
    return;
  if (Hosting() && !WordStandsOnHost(Word)) {
    m_view.WordRejected(PlayerNum, m_players.GetPlayer(PlayerNum), Word);
    return;
  }
  const GameRules &rules = m_parts.rules;
  list->AddWord(Word, false, clsScoreRules{rules.ScoreMode, rules.MaskedWords});
  if (rules.MaskedWords) {
    m_game.MarkSharedWord(Word, PlayerNum);
    if (rules.ScoreUniqueWords && m_game.List(0) != nullptr)
      m_game.SetScore(m_game.List(0)->ScoreUnique());
  }
}

void NetworkRound::GameOver(int, int PlayerNum) {
  const int players = std::min(m_players.NumberOfPlayers(), 4);
  if (!m_resultsPending || PlayerNum < 1 || PlayerNum > players)
    return;
  if (clsWordlist *list = m_game.List(PlayerNum - 1))
    list->completed = true;
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = m_game.List(j - 1);
    // A lost player sends no end of game; the others do not wait for it.
    const bool done =
        list == nullptr || list->completed || (j > 1 && m_players.IsPlayerDisconnected(j));
    if (!done)
      return;
  }
  ScoreResults();
}

void NetworkRound::CancelGame() {
  m_game.SetGameInProgress(false);
  m_game.StopGame();
}

void NetworkRound::ResetScore() {
  m_players.ClearScore();
}

void NetworkRound::ChatReceived(const std::string &text, int PlayerNum) {
  m_view.PlaySound(SoundEvent::Chat);
  // A peer's text is shown bounded and with long words broken, so that no
  // text stalls the window that lays it out.
  m_view.ChatLine(PlayerNum, ChatText::ForDisplay(text));
}

bool NetworkRound::WordStandsOnHost(const std::string &word) const {
  // The same rules as the own words: long enough, in this program's
  // dictionary, which is the game's, and along a path of the board. The
  // look-up comes first: it costs one search, while a path search on a board
  // of many equal letters can cost thousands of steps for a made-up word.
  return word.size() >= Scoring::kMinimumWordLength && word.size() <= kMaxWordLength && m_parts.dictionary.WordExists(word) &&
         !Solver::FirstPath(m_parts.board, word).empty();
}

std::string NetworkRound::DictionaryName() const {
  return std::filesystem::path(m_parts.dictionary.DictionaryPath()).filename().string();
}

IGameReferee::WordVerdict NetworkRound::JudgeWord(const std::string &word, int PlayerNum) {
  // Each report costs at most one path search over the board and one look-up;
  // refused words are not kept, so a flood of them leaves nothing behind.
  if (PlayerNum < 2 || PlayerNum > std::min(m_players.NumberOfPlayers(), 4))
    return WordVerdict::Repeated;
  const clsWordlist *list = m_game.List(PlayerNum - 1);
  if (list == nullptr || !list->NotInList(word))
    return WordVerdict::Repeated;
  if (!WordStandsOnHost(word)) {
    m_view.WordRejected(PlayerNum, m_players.GetPlayer(PlayerNum), word);
    return WordVerdict::Refused;
  }
  return WordVerdict::Accepted;
}

void NetworkRound::OwnWordRefused(const std::string &word) {
  clsWordlist *own = m_game.List(0);
  if (m_status.IsServer || own == nullptr)
    return;
  const GameRules &rules = m_parts.rules;
  if (!own->MarkRefused(word, clsScoreRules{rules.ScoreMode, rules.MaskedWords}))
    return;
  m_game.SetScore(rules.ScoreUniqueWords ? own->ScoreUnique() : own->score());
  m_view.Status(StatusText::RefusedByHost, word);
}

void NetworkRound::HostDictionary(const std::string &name) {
  if (!m_status.IsServer)
    m_hostDictionary = name.substr(0, 255);
}

void NetworkRound::ShowDictionaryDifference() {
  if (!m_hostDictionary.empty() && m_hostDictionary != DictionaryName())
    m_view.Status(StatusText::OtherDictionary, m_hostDictionary);
}

void NetworkRound::WaitingForNextGame() {
  if (!m_status.IsServer)
    m_view.Status(StatusText::WaitingForNextGame, {});
}

void NetworkRound::OwnNameShownAs(const std::string &name) {
  if (m_status.IsServer || m_players.NumberOfPlayers() < 1)
    return;
  m_players.ChangeName(1, name);
  m_view.PlayerName(1, name);
  m_view.Status(StatusText::NameShownAs, name);
}

void NetworkRound::CommunicationError(int PlayerNum) {
  // A joined player's only connection is the host: without it there is no
  // game to play on, even when the host had not introduced itself yet.
  const bool hostLost = m_status.InternetGame && !m_status.IsServer && PlayerNum == 2;
  if (PlayerNum < 1 || PlayerNum > m_players.NumberOfPlayers() ||
      m_players.IsPlayerDisconnected(PlayerNum)) {
    if (hostLost)
      HostLost();
    return;
  }
  m_players.DisconnectPlayer(PlayerNum);
  m_view.PlayerLost(PlayerNum, m_players.GetPlayer(PlayerNum));
  if (hostLost) {
    HostLost();
    return;
  }
  // The results may have waited only for this player.
  const clsWordlist *own = m_game.List(0);
  if (m_resultsPending && own != nullptr && own->completed)
    GameOver(0, 1);
  // So may the next game, when everybody else had already said ready.
  else if (Hosting() && !m_status.gameinprogress && !m_resultsPending &&
           !NetworkGame::HostPlaysAlone(m_players) && NetworkGame::EveryoneHereIsReady(m_players))
    m_game.StartNextGame();
}
