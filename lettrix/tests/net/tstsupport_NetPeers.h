#pragma once

#include <QObject>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/WireProtocol.h"
#include "net/clsICallBackForm.h"
#include "net/clsMsgProcessor.h"
#include "scoring/clsPlayerList.h"

// A stand-in for the main window: it keeps the player list the way the game
// window does (new numbers are added, known numbers are reconnected and
// renamed) and records every callback.
class TestForm final : public clsICallBackForm {
public:
  struct Received {
    int Player;
    std::string Text;
  };

  TestForm() = default;

  void CancelGame() override {
    ++Cancels;
    if (OnCancel)
      OnCancel();
  }
  void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
               int TournamentM, int TournamentScore) override;
  void WordReceived(const std::string &Word, int PlayerNum) override;
  void NewPlayer(const std::string &PlayerName, int PlayerNum) override;
  void GameOver(int score, int PlayerNum) override;
  void PlayerReady(int PlayerNum) override;
  void PlayerNameChanged(const std::string &newName, int PlayerNum) override;
  void CommunicationError(int PlayerNum) override;
  void ChatReceived(const std::string &text, int PlayerNum) override;
  void ResetScore() override { ++Resets; }

  clsPlayerList Players;
  clsMsgProcessor *Processor = nullptr;
  bool OwnReady = false;
  std::function<void()> OnCancel;

  int Cancels = 0;
  int Resets = 0;
  std::vector<wire::NewGameSettings> Games;
  std::vector<Received> Words;
  std::vector<Received> Chats;
  std::vector<Received> GameOvers;
  std::vector<int> Ready;
  std::vector<int> Lost;
  std::vector<Received> Joins;
  std::vector<Received> Renames;
};

// One copy of the game in the test process: its window stand-in and its
// message processor.
struct TestProgram {
  explicit TestProgram(const std::string &nickName);
  bool Host();
  bool Join(quint16 port);
  quint16 Port() const { return Processor.ListeningPort(); }
  // The name this program shows for one of its player numbers.
  std::string NameOf(int playerNum) const { return Form.Players.GetPlayer(playerNum); }

  std::string Nick;
  TestForm Form;
  clsMsgProcessor Processor;
};

// A hand-driven client or host end that reads frames as they come.
class RawPeer final : public QObject {
  Q_OBJECT

public:
  explicit RawPeer(QTcpSocket *socket = nullptr);
  void ConnectTo(quint16 port);
  void Send(const std::string &bytes);
  void SendFrame(const std::string &body, int origin = 2);
  std::vector<std::string> Bodies() const;

  QTcpSocket *Socket;
  std::string Raw; // every byte received
  std::vector<wire::Frame> Frames;
  bool ParseError = false;

private:
  std::string m_buffer;
};
