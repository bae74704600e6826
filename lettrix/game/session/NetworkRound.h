#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/IGameReferee.h"

class GameLink;
class GameView;
class clsBoard;
class clsDictionary;
class clsPlayerList;
class clsWordlist;
struct GameRules;
struct clsGameStatus;

// The part of a game session that plays with other players: hosting and
// joining, a network game's start, end and results, the tournament, and
// what each of the other players' messages does. The computer opponent's
// words and end of game come in through the same steps, as a peer's would.
// It sends through the GameLink, tells the GameView what to show, and asks
// the game it belongs to for the rest through Game.
class NetworkRound final : private IGameReferee {
public:
  // What the round needs of the game it is part of.
  class Game {
  public:
    virtual ~Game() = default;
    // Starts the next game (New).
    virtual void StartNextGame() = 0;
    // Stops the running game as Cancel does.
    virtual void StopGame() = 0;
    virtual void SetGameInProgress(bool inProgress) = 0;
    virtual std::int32_t Score() const = 0;
    virtual void SetScore(std::int32_t score) = 0;
    // The list of player index + 1; null while that player takes no part.
    virtual clsWordlist *List(int index) const = 0;
    // Player index + 1 starts with a new, empty list (or none).
    virtual void NewList(int index) = 0;
    virtual void DropList(int index) = 0;
    virtual void MarkSharedWord(const std::string &word, std::int32_t player) = 0;
    // The word being entered is dropped, not scored.
    virtual void DropWordInProgress() = 0;
    // No computer opponent for the rest of the run.
    virtual void TurnComputerOffForSession() = 0;
    virtual int PlayerCount() const = 0;
    virtual void SetPlayerCount(int players) = 0;
    virtual bool PlaysComputer() const = 0;

  protected:
    Game() = default;
    Game(const Game &) = default;
    Game &operator=(const Game &) = default;
  };

  struct Parts {
    Game &game;
    clsGameStatus &status;
    clsPlayerList &players;
    clsBoard &board;
    clsDictionary &dictionary;
    // The options the games are played by; a client writes the host's into it.
    GameRules &rules;
    GameView &view;
    GameLink &link;
    // Monotonic milliseconds.
    std::function<std::int64_t()> clock;
    std::function<std::string()> ownName;
  };

  explicit NetworkRound(Parts parts);
  ~NetworkRound() override;
  NetworkRound(const NetworkRound &) = delete;
  NetworkRound &operator=(const NetworkRound &) = delete;

  // How long the host waits after its own game's end for the others' end of
  // game before a silent player counts as gone.
  static constexpr std::int64_t kResultsWaitMs = 15000;
  // How long a joined player waits after its own game's end for the host's
  // results before giving the game up: the host's own wait and more.
  static constexpr std::int64_t kHostResultsWaitMs = 2 * kResultsWaitMs + 5000;

  // A network or computer game was started and its results are not in yet.
  bool ResultsPending() const { return m_resultsPending; }
  void ExpectResults(bool pending) { m_resultsPending = pending; }
  // Whether a tournament was won since the last call: the next game starts
  // a new one.
  bool TakeTournamentOver();

  // Connection steps; the network connection makes the connection in
  // between. The round alone decides the network menus: off once hosting or
  // joining is under way, on again when the connection ends.
  void BeginHosting();
  void HostingFailed();
  // The host listens for players.
  void Listening();
  void BeginJoining();
  void Joined();
  void JoinFailed();
  // Shows the network menus for the connection as it stands.
  void ShowConnectionMenus();
  void ResetPlayersToSelf();
  void Disconnect();
  void ConnectionLost();
  void ClearAllScores();
  void ReadyPressed();
  void OwnNameChanged(const std::string &name);

  // Steps of the game's life in a network game. NewGameSteps answers
  // whether the game starts.
  bool NewGameSteps();
  void GameStarted();
  void WordFound(const std::string &word);
  void GameOverSteps();
  void CancelSteps();
  // A clock tick between games: the host's wait for the others' results.
  void WaitForResults(std::int64_t nowMs);
  void StopWaiting() { m_resultsWaitSince = 0; }
  // The end of a network or computer game: the other lists shown, shared
  // words marked, scores entered, the tournament checked.
  void ScoreResults();

  // What the other players' messages do.
  void CancelGame();
  void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
               int TournamentM, int TournamentScore);
  void WordReceived(const std::string &Word, int PlayerNum);
  void NewPlayer(const std::string &PlayerName, int PlayerNum);
  void GameOver(int score, int PlayerNum);
  void PlayerReady(int PlayerNum);
  void PlayerNameChanged(const std::string &newName, int PlayerNum);
  void CommunicationError(int PlayerNum);
  void ChatReceived(const std::string &text, int PlayerNum);
  void ResetScore();

  // The longest word a board can hold: 25 tiles, each QU at most.
  static constexpr std::size_t kMaxWordLength = 50;
  // The dictionary the host's games check words against, as players name it.
  std::string DictionaryName() const;

  // The host's judgement of a word one of its players reported, and what a
  // joined player hears from the host beyond the designed messages.
  WordVerdict JudgeWord(const std::string &word, int PlayerNum) override;
  void OwnWordRefused(const std::string &word) override;
  void HostDictionary(const std::string &name) override;
  void WaitingForNextGame() override;
  void OwnNameShownAs(const std::string &name) override;

private:
  void ShowDictionaryDifference();
  void AllLooksNormal();
  bool CanSendNewGame();
  void HostLost();
  bool WordStandsOnHost(const std::string &word) const;
  void ShowTournamentResult(const std::vector<std::string> &topPlayers);
  bool Hosting() const;

  Parts m_parts;
  Game &m_game;
  clsGameStatus &m_status;
  clsPlayerList &m_players;
  GameView &m_view;
  GameLink &m_link;
  bool m_resultsPending = false;
  // A tournament was won: the next game starts a new one.
  bool m_tournamentOver = false;
  // The host's own game ended at this tick while others' results are due; 0:
  // not waiting.
  std::int64_t m_resultsWaitSince = 0;
  // The dictionary the host named for the coming games (client only).
  std::string m_hostDictionary;
};
