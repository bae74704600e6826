#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/session/ComputerPlay.h"
#include "game/session/clsGameStatus.h"
#include "net/clsICallBackForm.h"
#include "options/GameRules.h"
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
// word lists, the players, the word being entered, and the flow of solo,
// computer and network games from New through the clock to the results. It
// hears the other players through the message processor's callbacks, sends
// through a GameLink and tells a GameView what to show; it owns no window,
// no timer and no socket.
class GameSession final : public clsICallBackForm {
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
  clsWordlist *List(int index) const;
  // The lists the solver marks: every player's in a network or computer
  // game, the own one alone otherwise.
  std::vector<const clsWordlist *> ListsTakingPart() const;
  // The game's score, as the score box shows it and the others are sent.
  std::int32_t Score() const { return m_score; }
  // Players shown (1 to 4).
  int PlayerCount() const { return m_playerCount; }
  void SetPlayerCount(int players);
  Mode CurrentMode() const;
  Phase CurrentPhase() const;
  bool ResultsPending() const { return m_resultsPending; }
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
  void SetGameInProgress(bool inProgress);
  // One clock tick: time left, the computer's words, and the end of the game.
  void Tick(std::int64_t nowMs);
  // How long the host waits after its own game's end for the others' end of
  // game before a silent player counts as gone.
  static constexpr std::int64_t kResultsWaitMs = 15000;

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
  void MarkSharedWord(const std::string &word, std::int32_t player);

  // The computer opponent.
  void ComputerLevelChosen(int level);
  // The level New plays against: off while this run has hosted or joined.
  int ComputerOpponentInEffect() const;
  bool PlaysComputer() const { return m_computerGame; }
  const std::vector<ComputerOpponent::FoundWord> &ComputerPlan() const {
    return m_computer.Words();
  }
  // The computer's name in the interface language.
  void SetComputerName(const std::string &name);

  // Network commands; the window makes the connection in between.
  void BeginHosting();
  void HostingFailed();
  void BeginJoining();
  void Joined();
  void JoinFailed();
  void ResetPlayersToSelf();
  void Disconnect();
  void ConnectionLost();
  void ClearAllScores();
  void ReadyPressed();
  // The options were changed: the own name goes to the others.
  void OwnNameChanged(const std::string &name);
  // The end of a network or computer game: the other lists shown, shared
  // words marked, scores entered, the tournament checked.
  void ScoreResults();

  // What the other players' messages do.
  void CancelGame() override;
  void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
               int TournamentM, int TournamentScore) override;
  void WordReceived(const std::string &Word, int PlayerNum) override;
  void NewPlayer(const std::string &PlayerName, int PlayerNum) override;
  void GameOver(int score, int PlayerNum) override;
  void PlayerReady(int PlayerNum) override;
  void PlayerNameChanged(const std::string &newName, int PlayerNum) override;
  void CommunicationError(int PlayerNum) override;
  void ChatReceived(const std::string &text, int PlayerNum) override;
  void ResetScore() override;

private:
  void StartGame();
  void SetScore(std::int32_t score);
  void SelectTile(const std::string &letter, int tile, bool greyOthers, bool underline);
  void ClearLevels();
  void ResetList(int index);
  void ShowTournamentResult(const std::vector<std::string> &topPlayers);
  void AllLooksNormal();
  bool NetworkNewGameSteps();
  bool CanSendNewGame();
  void NetworkGameOverSteps();
  void NetworkCancelSteps();
  void WaitForResults(std::int64_t nowMs);
  void HostLost();
  bool WordStandsOnHost(const std::string &word);
  void ComputerNewGameSteps();
  void DeliverComputerWords(std::int64_t elapsedMs);
  void ComputerGameOverSteps();
  void LeaveComputerGame();
  void TurnComputerOffForSession();
  bool Tracing() const;

  Setup m_setup;
  GameView &m_view;
  GameLink &m_link;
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
  // A network or computer game was started and its results are not in yet.
  bool m_resultsPending = false;
  // A tournament was won: the next game starts a new one.
  bool m_tournamentOver = false;
  // The host's own game ended at this tick while others' results are due; 0:
  // not waiting.
  std::int64_t m_resultsWaitSince = 0;
  std::optional<std::string> m_nextBoard;
  bool m_computerGame = false;
  bool m_computerOffForSession = false;
  std::string m_computerName;
  ComputerPlay m_computer;
};
