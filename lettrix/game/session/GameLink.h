#pragma once

#include <cstdint>
#include <string>

class IGameReferee;

// The state of the connection to the other players.
enum class NetStatus { Idle, GameStarted, Joining, Hosting };

// What the game session sends to the other players. Everything but
// SetStatus does nothing while no connection exists.
class GameLink {
public:
  virtual ~GameLink() = default;

  // Makes the connection's endpoint when there is none yet.
  virtual void SetStatus(NetStatus status) = 0;
  // false when the game could not be sent.
  virtual bool SendNewGame(bool maskedWords, bool uniqueWords, int duration, int tournamentMode,
                           int scoreLimit, const std::string &board) = 0;
  virtual void SendWord(const std::string &word) = 0;
  virtual void SendGameOver(std::int32_t score) = 0;
  virtual void SendReady() = 0;
  virtual void ChangePlayerName(const std::string &name) = 0;
  virtual void CancelGame() = 0;
  virtual void ResetScore() = 0;
  virtual void StopListening() = 0;
  // Whom the connection asks to judge the words the host's clients report
  // and tells the host's notices; null: nobody.
  virtual void SetReferee(IGameReferee *referee) = 0;
  // Host: whether a newcomer is greeted now or told to wait for the game's
  // end.
  virtual void AdmitNewcomers(bool admit) = 0;
  // Host: names the dictionary its game checks words against.
  virtual void SendDictionaryName(const std::string &name) = 0;
  // The host cuts a player off as a lost connection.
  virtual void DropPlayer(int player) = 0;
  // Ends the connection.
  virtual void Close() = 0;

protected:
  GameLink() = default;
  GameLink(const GameLink &) = default;
  GameLink &operator=(const GameLink &) = default;
};
