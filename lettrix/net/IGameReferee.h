#pragma once

#include <string>

// What the message processor asks of the game beyond the designed callbacks:
// on the host, whether a word a player reports stands before anybody else
// hears of it; on a joined player, the host's notices that designed peers
// ignore (a refused word, the host's dictionary, a game to wait for, the
// name the others know this player by).
class IGameReferee {
public:
  enum class WordVerdict {
    Accepted, // passed on to the others and scored
    Refused,  // not on the board or not in the host's dictionary: the sender is told
    Repeated  // already counted, or from nobody taking part: dropped quietly
  };

  virtual ~IGameReferee() = default;

  virtual WordVerdict JudgeWord(const std::string &word, int PlayerNum) = 0;
  virtual void OwnWordRefused(const std::string &word) = 0;
  virtual void HostDictionary(const std::string &name) = 0;
  virtual void WaitingForNextGame() = 0;
  virtual void OwnNameShownAs(const std::string &name) = 0;

protected:
  IGameReferee() = default;
  IGameReferee(const IGameReferee &) = default;
  IGameReferee &operator=(const IGameReferee &) = default;
};
