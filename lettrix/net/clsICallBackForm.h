#pragma once

#include <string>

// What the message processor reports: one operation per kind of message
// received. The main window implements it and hands each message straight
// to the game session's network round. Player numbers are in the receiver's own
// numbering (the own player is 1); texts are Windows-1252 bytes as they came
// over the wire and must be shown as plain text.
class clsICallBackForm {
public:
  virtual ~clsICallBackForm() = default;

  virtual void CancelGame() = 0;
  virtual void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords,
                       int Duration, int TournamentM, int TournamentScore) = 0;
  virtual void WordReceived(const std::string &Word, int PlayerNum) = 0;
  virtual void NewPlayer(const std::string &PlayerName, int PlayerNum) = 0;
  virtual void GameOver(int score, int PlayerNum) = 0;
  virtual void PlayerReady(int PlayerNum) = 0;
  virtual void PlayerNameChanged(const std::string &newName, int PlayerNum) = 0;
  virtual void CommunicationError(int PlayerNum) = 0;
  virtual void ChatReceived(const std::string &text, int PlayerNum) = 0;
  virtual void ResetScore() = 0;

protected:
  clsICallBackForm() = default;
  clsICallBackForm(const clsICallBackForm &) = default;
  clsICallBackForm &operator=(const clsICallBackForm &) = default;
};
