#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCode.h"

// The game's sounds, in the order of the options' sound list.
enum class SoundEvent {
  Connected,
  PlayerJoined,
  Chat,
  NewGame,
  GameOver,
  TooShort,
  AlreadyInList,
  NotAWord,
  PlayerReady,
  TournamentWon,
};

// What the status line says; the detail is the word or the player's name.
enum class StatusText {
  Clear,
  GameStarted,
  GameOver,
  GameCancelled,
  TooShort,
  AlreadyInList,
  NotAWord,
  PlayerReady,
  // A joined player's connection to the host is gone.
  HostLost,
  // The host never ended a game whose time is long over: it was given up.
  HostNeverEnded,
  // The host refused the own word (the detail): it is marked and not scored.
  RefusedByHost,
  // The host checks words against another dictionary (the detail, by name).
  OtherDictionary,
  // A game is being played on the host: the own player joins the next one.
  WaitingForNextGame,
  // The others know the own player under the detail (the host shortened,
  // cleaned or told apart the name sent).
  NameShownAs,
};

// A player's name label: normal, or marked once the player is ready.
enum class PlayerLook { Normal, Ready };

// What the game session tells the window. Values and enums only: the window
// decides how each is shown. Names and words are Windows-1252 bytes; player
// numbers count from 1 (the own player).
class GameView {
public:
  virtual ~GameView() = default;

  // The board's tiles changed (letters, greying, underlining, visibility).
  virtual void BoardChanged() = 0;
  // Slot 0..11 of the selection strip shows a tile's letter ("QU" for Q).
  virtual void StripLetter(int slot, const std::string &letter) = 0;
  // The selection strip is emptied.
  virtual void StripCleared() = 0;
  virtual void TimeLeft(std::int64_t seconds) = 0;
  virtual void Score(std::int32_t score) = 0;
  virtual void Status(StatusText text, const std::string &detail) = 0;
  // The game started or stopped running: menus and the ready button follow.
  virtual void PlayState(bool inProgress) = 0;
  // The 500 ms clock should run (or stop).
  virtual void ClockRunning(bool running) = 0;
  // A game has just started: the window takes the keyboard and shows the
  // new board's layout.
  virtual void GameStarting() = 0;
  // List index (player - 1) starts empty for a new game or a new player.
  virtual void ListCleared(int index, bool newList) = 0;
  // Players taking part in the game (1 to 4) changed.
  virtual void PlayersChanged(int count) = 0;
  virtual void PlayerName(int player, const std::string &name) = 0;
  virtual void PlayerLookChanged(int player, PlayerLook look) = 0;
  virtual void ReadyEnabled(bool enabled) = 0;
  virtual void NetworkMenus(bool notConnected) = 0;
  // The computer's level shown in its menu.
  virtual void ComputerLevelShown(int level) = 0;
  // The tournament's result: one name, the winner; several, extra time;
  // none, the banners go.
  virtual void TournamentResult(const std::vector<std::string> &topPlayers) = 0;
  virtual void PlaySound(SoundEvent sound) = 0;
  // The solver's results are available (or not, while a game runs).
  virtual void SolverAvailable(bool available) = 0;
  // The options want the solver shown at the end of a game.
  virtual void SolverWanted() = 0;
  // A finished game to add to the record of games.
  virtual void GameFinished() = 0;
  virtual void ChatLine(int player, const std::string &text) = 0;
  // A player's connection was lost.
  virtual void PlayerLost(int player, const std::string &name) = 0;
  // The host refused a word a player reported: it is not on the board or not
  // in the dictionary, and is not scored.
  virtual void WordRejected(int player, const std::string &name, const std::string &word) = 0;
  // The host's game cannot be sent: the options are outside what a game may
  // carry.
  virtual void NewGameProblem() = 0;
  // A board code cannot be played: what is wrong with it.
  virtual void BoardCodeRejected(BoardCode::Error error) = 0;

protected:
  GameView() = default;
  GameView(const GameView &) = default;
  GameView &operator=(const GameView &) = default;
};
