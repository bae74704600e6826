#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardCode.h"
#include "game/session/ComputerPlay.h"
#include "game/session/NetworkRound.h"
#include "game/session/clsGameStatus.h"
#include "options/GameRules.h"
#include "records/GameHistory.h"
#include "scoring/Scoring.h"

class GameLink;
class GameView;
class IWordlistView;
class clsBoard;
class clsColLevelLetterLinks;
class clsDictionary;
class clsPlayerList;
class clsWordlist;

// One run of the game below the window: the board, the dictionary, the four
// word lists, the players, the word being entered, and the flow of solo and
// computer games from New through the clock to the results. What the other
// players do, and all else a network game needs, is its NetworkRound's: the
// message processor's callbacks go straight to the round, which sends
// through a GameLink. It tells a GameView what to show; it owns no window,
// no timer and no socket.
class GameSession final : private NetworkRound::Game {
public:
  enum class Mode { Solo, VsComputer, Host, Client };
  enum class Phase { Idle, Running, AwaitingResults, Over };

  struct Setup {
    // The options the games are played by; a network game writes the host's
    // into it. Must outlive the session's games.
    GameRules *rules = nullptr;
    // Monotonic milliseconds.
    std::function<std::int64_t()> clock;
    // The own player's name, as the options hold it now.
    std::function<std::string()> ownName;
    // The seed of each game against the computer.
    std::function<std::uint64_t()> opponentSeed;
    // The diagnostic trace: whether it is on, and one entry.
    std::function<bool()> traceEnabled;
    std::function<void(const std::string &)> trace;
  };

  GameSession(Setup setup, GameView &view, GameLink &link);
  ~GameSession() override;
  GameSession(const GameSession &) = delete;
  GameSession &operator=(const GameSession &) = delete;

  // The views of the players' word lists (index = player - 1); null: none.
  void AttachListViews(const std::array<IWordlistView *, 4> &views);

  clsBoard &Board() { return *m_board; }
  const clsBoard &Board() const { return *m_board; }
  clsDictionary &Dictionary() { return *m_dictionary; }
  clsPlayerList &PlayerList() { return *m_players; }
  clsGameStatus &Status() { return m_status; }
  const clsGameStatus &Status() const { return m_status; }
  GameRules &Rules() { return *m_setup.rules; }
  // The list of player index + 1; null while that player takes no part.
  clsWordlist *List(int index) const override;
  // The lists the solver marks: every player's in a network or computer
  // game, the own one alone otherwise.
  std::vector<const clsWordlist *> ListsTakingPart() const;
  // The game's score, as the score box shows it and the others are sent.
  std::int32_t Score() const override { return m_score; }
  // Players shown (1 to 4).
  int PlayerCount() const override { return m_playerCount; }
  void SetPlayerCount(int players) override;
  Mode CurrentMode() const;
  Phase CurrentPhase() const;
  bool ResultsPending() const { return m_round.ResultsPending(); }
  clsScoreRules ScoreRules() const;

  // Game life.
  // Whether cancelling the running game must be confirmed by the player
  // (a solo game under way; a network game's end is not the player's alone).
  bool NeedsConfirmToCancel() const;
  // The board the next solo game is played on instead of a new one.
  void SetNextBoard(std::string letters) { m_nextBoard = std::move(letters); }
  void DropNextBoard() { m_nextBoard.reset(); }
  void NewGame();
  void Cancel();
  void SetGameInProgress(bool inProgress) override;
  // One clock tick: time left, the computer's words, and the end of the game.
  void Tick(std::int64_t nowMs);
  // How long the host waits after its own game's end for the others' end of
  // game before a silent player counts as gone.
  static constexpr std::int64_t kResultsWaitMs = NetworkRound::kResultsWaitMs;

  // Word entry. letter is a tile value ("QU" for Q).
  void TypeLetter(const std::string &letter);
  // Return: commits a typed word.
  void EnterPressed();
  // The button went down on a visible tile: a new word starts there.
  void PressTile(int tile);
  // The button held, the pointer over a tile's inner part (-1: none).
  void DragOverTile(int tile);
  // The pointer passing over a visible tile without a button commits a
  // typed word.
  void PointerOverTile();
  void Release();
  void Commit();
  void MarkSharedWord(const std::string &word, std::int32_t player) override;

  // The computer opponent.
  void ComputerLevelChosen(int level);
  // The level New plays against: off while this run has hosted or joined.
  int ComputerOpponentInEffect() const;
  bool PlaysComputer() const override { return m_computerGame; }
  const std::vector<ComputerOpponent::FoundWord> &ComputerPlan() const {
    return m_computer.Words();
  }
  // The computer's name in the interface language.
  void SetComputerName(const std::string &name);

  // Hosting, joining and the other players' messages: the network
  // connection makes the connection in between.
  NetworkRound &Network() { return m_round; }

  // What the options dialog changed.
  struct OptionsChange {
    // The own name differs from the one shown.
    bool ownName = false;
    // The game's length, in minutes, before the dialog.
    std::int16_t durationBefore = 0;
  };
  // The options were changed: a new own name goes to the others, a new
  // game length shows on the clock.
  void OptionsChanged(const OptionsChange &change);

  // A board code to play alone next. Answers the code's board and keeps it
  // for the next New; nothing when the code cannot be played (the view has
  // been told what is wrong with it) or other players are connected.
  std::optional<BoardCode::Board> PlayBoardCode(const std::string &code);

  // What the record of one's games needs besides the game.
  struct RecordFacts {
    std::string date;       // when the game ended, ISO 8601, UTC
    std::string dictionary; // the dictionary's file name
    std::string code;       // the board's code
  };
  // The finished game, solo or against the computer, as a line of the
  // record of games; nothing without a dictionary.
  std::optional<GameHistory::GameRecord> FinishedGameRecord(const RecordFacts &facts);
  // The end of a network or computer game: the other lists shown, shared
  // words marked, scores entered, the tournament checked.
  void ScoreResults();

private:
  // What the network round asks of the game.
  void StartNextGame() override { NewGame(); }
  void StopGame() override { Cancel(); }
  void SetScore(std::int32_t score) override;
  void NewList(int index) override;
  void DropList(int index) override;
  void DropWordInProgress() override;
  void TurnComputerOffForSession() override;

  void StartGame();
  void SelectTile(const std::string &letter, int tile, bool greyOthers, bool underline);
  void ClearLevels();
  void ComputerNewGameSteps();
  void DeliverComputerWords(std::int64_t elapsedMs);
  void ComputerGameOverSteps();
  void LeaveComputerGame();
  bool Tracing() const;

  Setup m_setup;
  GameView &m_view;
  clsGameStatus m_status;
  std::unique_ptr<clsBoard> m_board;
  std::unique_ptr<clsDictionary> m_dictionary;
  std::unique_ptr<clsColLevelLetterLinks> m_entryLevels;
  std::array<std::unique_ptr<clsWordlist>, 4> m_lists;
  std::array<IWordlistView *, 4> m_listViews{};
  std::unique_ptr<clsPlayerList> m_players;
  std::int32_t m_score = 0;
  int m_playerCount = 1;
  // The button went down on a tile: moves extend the word, release commits.
  bool m_mouseWord = false;
  std::optional<std::string> m_nextBoard;
  bool m_computerGame = false;
  bool m_computerOffForSession = false;
  std::string m_computerName;
  ComputerPlay m_computer;
  // After the game's state, which it works on.
  NetworkRound m_round;
};
