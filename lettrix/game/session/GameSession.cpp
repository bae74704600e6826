/*
 * Runs one game session: board, dictionary, word lists and players, from New through each clock
 * tick to the end of the game. Solo and computer games are handled here; network steps are handed
 * to the NetworkRound member, which calls back through the NetworkRound::Game overrides. Word
 * entry builds m_status.CurrentWord from typed letters or pointer moves, marks the board tile by
 * tile through SelectTile, and ends in Commit, which judges the word, scores it and reports it to
 * the round. The computer's words are released by Tick as its planned times pass and arrive like a
 * peer's words, as player 2.
 */
#include "game/session/GameSession.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "game/session/GameClock.h"
#include "game/session/GameView.h"
#include "game/session/NetworkGame.h"
#include "game/session/WordEntryModel.h"
#include "options/OptionRules.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tracing/PathTree.h"
#include "tracing/Solver.h"
#include "tracing/clsLetterLinks.h"

namespace {

// The selection strip has slots 0 to 11; letters past the twelfth position are added to the word
// but not shown.
constexpr int kStripSlots = 12;

// Tiles are numbered row by row, so tile = row * kSide + column; columnOf and rowOf undo that.
std::int16_t columnOf(int tile) {
  return static_cast<std::int16_t>(tile % clsBoard::kSide);
}
std::int16_t rowOf(int tile) {
  return static_cast<std::int16_t>(tile / clsBoard::kSide);
}

} // namespace

// m_round is built from references to the other members, including *m_setup.rules, so rules must
// be non-null when the session is constructed.
GameSession::GameSession(Setup setup, GameView &view, GameLink &link)
    : m_setup(std::move(setup)), m_view(view), m_board(std::make_unique<clsBoard>()),
      m_dictionary(std::make_unique<clsDictionary>()),
      m_entryLevels(std::make_unique<clsColLevelLetterLinks>()),
      m_players(std::make_unique<clsPlayerList>()),
      m_round(NetworkRound::Parts{*this, m_status, *m_players, *m_board, *m_dictionary,
                                  *m_setup.rules, m_view, link, m_setup.clock, m_setup.ownName}) {
  // The dictionary is given the trace only when both callbacks are set.
  if (m_setup.traceEnabled && m_setup.trace)
    m_dictionary->SetTrace(m_setup.traceEnabled, m_setup.trace);
  // Every player's list exists at the start; DropList may later leave a slot null.
  for (auto &list : m_lists)
    list = std::make_unique<clsWordlist>();
}

GameSession::~GameSession() = default;

// Dropped lists have no object to take a view now; NewList gives them the stored view when it
// recreates them.
void GameSession::AttachListViews(const std::array<IWordlistView *, 4> &views) {
  m_listViews = views;
  for (std::size_t i = 0; i < m_lists.size(); ++i)
    if (m_lists[i])
      m_lists[i]->setLstView(m_listViews[i]);
}

// Both std::function objects are checked before traceEnabled is called, because calling an empty
// one throws std::bad_function_call.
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
  // In a network or computer game this is the first m_playerCount lists, and any of them may be
  // null if dropped. Otherwise it is only the own list.
  const int count = m_status.InternetGame || m_computerGame ? m_playerCount : 1;
  for (int g = 0; g < count; ++g)
    lists.push_back(m_lists[static_cast<std::size_t>(g)].get());
  return lists;
}

void GameSession::SetPlayerCount(int players) {
  // Out-of-range counts are clamped, for example 0 becomes 1 and 7 becomes 4, so m_playerCount can
  // always index m_lists.
  m_playerCount = std::clamp(players, 1, 4);
  m_view.PlayersChanged(m_playerCount);
}

GameSession::Mode GameSession::CurrentMode() const {
  if (m_status.InternetGame)
    return m_status.IsServer ? Mode::Host : Mode::Client;
  return m_computerGame ? Mode::VsComputer : Mode::Solo;
}

GameSession::Phase GameSession::CurrentPhase() const {
  // The checks run in order: a running game comes before pending results, and a non-zero start
  // time marks a game that has already been played.
  if (m_status.gameinprogress)
    return Phase::Running;
  if (m_round.ResultsPending())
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
  // The chosen board is taken out here, so it is used by one New at most. A network New also
  // clears it.
  const std::optional<std::string> chosenBoard = std::exchange(m_nextBoard, std::nullopt);
  // After a finished tournament the next game starts a new one.
  if (m_round.TakeTournamentOver())
    m_players->ClearScore();
  // An empty list makes the view remove the tournament banners.
  m_view.TournamentResult({});
  m_view.PlaySound(SoundEvent::NewGame);
  m_view.SolverAvailable(false);
  if (m_status.InternetGame) {
    // The round may refuse to start a network game; then nothing below runs.
    if (!m_round.NewGameSteps())
      return;
  } else if (chosenBoard) {
    m_board->CreateBoard(*chosenBoard);
  } else {
    // A generated board is followed by the computer's set-up, which may also end a computer game
    // when the opponent is off.
    m_board->Generate();
    ComputerNewGameSteps();
  }
  StartGame();
}

void GameSession::StartGame() {
  m_view.Status(StatusText::GameStarted, {});
  m_view.GameStarting();
  // The start time is stored before the game is marked running; Tick and CurrentPhase read it.
  m_status.TicksAtStart = m_setup.clock();
  SetGameInProgress(true);
  m_status.CurrentWord.clear();
  // Minutes become seconds, so a 3-minute game shows 180.
  m_view.TimeLeft(static_cast<std::int64_t>(m_setup.rules->Duration) * 60);
  SetScore(0);
  m_round.GameStarted();
  for (std::size_t i = 0; i < m_lists.size(); ++i) {
    // The own list is always cleared. The others are cleared only when their players take part,
    // and ListCleared(false) tells the view the list is reused, not new.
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
    // Between games, the tick only lets the round count down its wait for the others' results.
    m_round.WaitForResults(nowMs);
    return;
  }
  const std::int64_t remaining =
      GameClock::RemainingSeconds(m_setup.rules->Duration, nowMs, m_status.TicksAtStart);
  // The computer's words are delivered before the expiry check, so words due in the last tick
  // still count.
  if (m_computerGame)
    DeliverComputerWords(nowMs - m_status.TicksAtStart);
  // The game ends on the first tick where the remaining time drops below zero.
  if (remaining >= 0) {
    m_view.TimeLeft(remaining);
    return;
  }
  m_view.TimeLeft(0);
  m_view.ClockRunning(false);
  // A word still being entered is committed first, because Commit does nothing once the game is no
  // longer running.
  if (!m_status.CurrentWord.empty())
    Commit();
  SetGameInProgress(false);
  m_view.PlaySound(SoundEvent::GameOver);
  m_view.Status(StatusText::GameOver, {});
  if (m_status.InternetGame) {
    m_round.GameOverSteps();
    return;
  }
  if (m_computerGame) {
    ComputerGameOverSteps();
    return;
  }
  // Only a solo game gets here; the solver is offered at once.
  if (m_setup.rules->ShowSolver)
    m_view.SolverWanted();
  m_view.SolverAvailable(true);
  m_view.GameFinished();
}

void GameSession::Cancel() {
  // The round's wait for results is stopped before anything else so that Tick does not go on
  // waiting after the cancel.
  m_round.StopWaiting();
  m_view.Status(StatusText::GameCancelled, {});
  m_view.ClockRunning(false);
  SetGameInProgress(false);
  if (m_status.InternetGame)
    m_round.CancelSteps();
  else if (m_computerGame)
    m_round.ExpectResults(false);
}

void GameSession::OptionsChanged(const OptionsChange &change) {
  if (change.ownName)
    m_round.OwnNameChanged(m_setup.ownName());
  // A changed length is shown on the clock at once, whether or not a game is running.
  if (m_setup.rules->Duration != change.durationBefore)
    m_view.TimeLeft(static_cast<std::int64_t>(m_setup.rules->Duration) * 60);
}

std::optional<BoardCode::Board> GameSession::PlayBoardCode(const std::string &code) {
  // A code is played alone: not while other players are connected.
  if (m_status.InternetGame)
    return std::nullopt;
  BoardCode::Parsed parsed = BoardCode::Parse(code);
  if (!parsed.board) {
    m_view.BoardCodeRejected(parsed.error);
    return std::nullopt;
  }
  // Only the letters are kept; the next non-network New builds its board from them instead of
  // generating one.
  m_nextBoard = parsed.board->letters;
  return parsed.board;
}

std::optional<GameHistory::GameRecord> GameSession::FinishedGameRecord(const RecordFacts &facts) {
  const clsWordlist *own = m_lists[0].get();
  // Nothing is recorded without dictionary words or an own list.
  if (!m_dictionary->HasWords() || own == nullptr)
    return std::nullopt;
  // Every word of the board, scored as the game was, for the share found.
  clsWordlist all;
  // Masking is off for this walk, so the board score counts every word on the board without
  // shared-word reductions.
  const clsScoreRules rules{m_setup.rules->ScoreMode, false};
  Solver::RunSolverWalk(*m_board, *m_dictionary, all, rules);

  GameHistory::GameRecord record;
  record.date = facts.date;
  record.dictionary = facts.dictionary;
  record.minutes = m_setup.rules->Duration;
  record.code = facts.code;
  record.score = m_score; // as the game scored it (shared words left out when so set)
  // The words as the game counted them, by the same rule as the score.
  record.words =
      NetworkGame::ResultOf(*own, m_computerGame && m_setup.rules->ScoreUniqueWords).Words;
  record.opponent = m_computerGame ? GameHistory::Opponent::Computer : GameHistory::Opponent::None;
  record.boardScore = all.score();
  return record;
}

// ---------------------------------------------------------------- word entry

void GameSession::TypeLetter(const std::string &letter) {
  if (!m_status.gameinprogress || letter.empty())
    return;
  // Whether a word has already begun changes which tiles the typed letter may match.
  const WordEntryModel::LetterStep step = WordEntryModel::AddTypedLetter(
      *m_entryLevels, *m_board, !m_status.CurrentWord.empty(), letter);
  if (!step.accepted)
    return;
  m_status.CurrentWord += letter;
  m_view.Status(StatusText::Clear, {});
  // A letter that fits several tiles marks every candidate; ambiguous ones are underlined instead
  // of hidden.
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
  // CurrentWord already holds the new letter, so this is the slot of its last letter position.
  const int slot = WordEntryModel::LetterPositions(m_status.CurrentWord) - 1;
  if (slot >= 0 && slot < kStripSlots && !letter.empty())
    m_view.StripLetter(slot, letter);

  // A chosen tile is hidden, or underlined when ambiguous. Hidden tiles cannot be pressed or
  // dragged over again.
  if (underline)
    m_board->SetTileUnderlined(columnOf(tile), rowOf(tile), true);
  else
    m_board->SetTileVisible(columnOf(tile), rowOf(tile), false);

  // The eight neighbours of the tile are ungreyed. With greyOthers every other tile, the chosen
  // one included, is greyed, so a drag can go on only to a neighbour.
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
  // Hidden tiles are ignored, so a press cannot start on a tile already used.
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
  // Greyed or hidden tiles are rejected; after SelectTile only unused neighbours of the last tile
  // pass.
  if (tile < 0 || tile >= clsBoard::kTileCount ||
      m_board->TileGreyed(columnOf(tile), rowOf(tile)) ||
      !m_board->TileVisible(columnOf(tile), rowOf(tile)))
    return;
  const std::string value = m_board->TileValue(tile);
  m_status.CurrentWord += value;
  SelectTile(value, tile, true, false);
}

void GameSession::PointerOverTile() {
  // Commits any word in progress, however it was entered.
  if (m_status.gameinprogress && !m_status.CurrentWord.empty())
    Commit();
}

void GameSession::Release() {
  // Only a word begun with a tile press ends on release; typed words are left alone.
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
  // The word is copied and all entry state is reset before the verdict, so even a rejected word
  // leaves the board and strip cleared.
  const std::string word = m_status.CurrentWord;
  m_status.CurrentWord.clear();
  ClearLevels();
  m_view.StripCleared();
  m_board->ResetBoardStatus();
  m_view.BoardChanged();

  // Index 0 is the own player's list, and it must exist here.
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
  // Shared words are marked only when masking is on and other players take part.
  if ((m_status.InternetGame || m_computerGame) && m_setup.rules->MaskedWords)
    MarkSharedWord(word, 1);
  // The score is the unique-word score or the plain total, as the rules say.
  SetScore(m_setup.rules->ScoreUniqueWords ? own.ScoreUnique() : own.score());
  m_view.Status(StatusText::Clear, {});
  m_round.WordFound(word);
}

void GameSession::MarkSharedWord(const std::string &word, std::int32_t player) {
  // Players are numbered from 1, so player p's list is m_lists[p - 1]; numbers outside 1 to 4 or a
  // dropped list are ignored.
  if (player < 1 || player > 4 || !m_lists[static_cast<std::size_t>(player - 1)])
    return;
  clsWordlist &finder = *m_lists[static_cast<std::size_t>(player - 1)];
  const std::int32_t score = ScoreRules().getScore(word);
  // Each other player whose list holds the word is marked with the finder, and the finder's list
  // is marked with that player. For example, if player 1 finds a word player 3 already has, list 3
  // is marked by 1 and list 1 by 3.
  for (std::int32_t i = 1; i <= m_playerCount; ++i) {
    clsWordlist *other = m_lists[static_cast<std::size_t>(i - 1)].get();
    if (i == player || other == nullptr || other->NotInList(word))
      continue;
    other->MarkDuplicate(word, player, score);
    finder.MarkDuplicate(word, i, score);
  }
}

void GameSession::NewList(int index) {
  if (index < 0 || index >= static_cast<int>(m_lists.size()))
    return;
  const auto slot = static_cast<std::size_t>(index);
  // A fresh list takes the view stored by AttachListViews; ListCleared(true) tells the view the
  // list is new.
  m_lists[slot] = std::make_unique<clsWordlist>();
  m_lists[slot]->setLstView(m_listViews[slot]);
  m_view.ListCleared(index, true);
}

void GameSession::DropList(int index) {
  if (index < 0 || index >= static_cast<int>(m_lists.size()))
    return;
  m_lists[static_cast<std::size_t>(index)].reset();
  m_view.ListCleared(index, true);
}

void GameSession::DropWordInProgress() {
  m_mouseWord = false;
  m_status.CurrentWord.clear();
  ClearLevels();
  m_board->ResetBoardStatus();
  m_view.StripCleared();
  m_view.BoardChanged();
}

// ---------------------------------------------------------------- the computer

void GameSession::ComputerLevelChosen(int level) {
  // A level out of range is replaced by the option's default, and choosing a level lifts the
  // session-wide turn-off.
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
  // Network play, or a turn-off for this session, forces level 0.
  if (m_computerOffForSession || m_status.InternetGame)
    return 0;
  return OptionRules::ComputerOpponent.OrDefault(m_setup.rules->ComputerOpponent);
}

void GameSession::SetComputerName(const std::string &name) {
  m_computerName = name;
  // Outside a computer game the name is only stored; ComputerNewGameSteps uses it for player 2
  // later.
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
  // The plan is cleared even when no computer game is running; everything else is undone only if
  // one was.
  m_computer.Clear();
  if (!m_computerGame)
    return;
  m_computerGame = false;
  m_round.ExpectResults(false);
  m_players->Clear();
  DropList(1);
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
    NewList(1);
    m_view.PlayerName(2, m_computerName);
    m_computerGame = true;
    SetPlayerCount(2);
  }
  m_players->ResetPlayerStatus();
  m_round.ExpectResults(true);
  // The plan covers the game's length in seconds and uses a new seed each game.
  m_computer.Plan(*m_board, *m_dictionary, level, m_setup.rules->Duration * 60,
                  m_setup.opponentSeed());
}

void GameSession::DeliverComputerWords(std::int64_t elapsedMs) {
  // Words are delivered only while the round expects results.
  if (!m_round.ResultsPending())
    return;
  // The computer's words come in as a peer's would.
  for (const std::string &word : m_computer.Due(elapsedMs))
    m_round.WordReceived(word, 2);
}

void GameSession::ComputerGameOverSteps() {
  // Every planned word lies within the game, so all have arrived by now.
  DeliverComputerWords(std::numeric_limits<std::int64_t>::max());
  if (m_lists[1])
    m_lists[1]->completed = true;
  // The own score is reported as player 1 to end the round.
  m_round.GameOver(m_score, 1);
  // Games against the computer count in the record of one's games as well.
  m_view.GameFinished();
}

// ---------------------------------------------------------------- network play

void GameSession::ScoreResults() {
  m_round.ScoreResults();
}
