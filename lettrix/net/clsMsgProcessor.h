#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/WireProtocol.h"

class QTcpServer;
class QTcpSocket;
class QTimer;
class IGameReferee;
class clsICallBackForm;
class clsPlayerList;

// Carries a network game: the host listens and keeps one socket per client
// (socket k belongs to player k + 1), a client keeps one socket to the host.
// It cuts the received bytes into frames, relays a client's messages to the
// other clients with the sender's number as each of them knows it, answers
// the join handshake, and reports every message to the game session through
// clsICallBackForm. Everything runs on the user-interface thread.
class clsMsgProcessor final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsMsgProcessor)

public:
  // The window shows four players: the host and three clients.
  static constexpr int MaxClients = 3;
  // How far a peer may fall behind in reading what is sent to it before it
  // is cut off as a broken connection.
  static constexpr qint64 MaxUnsentBytes = 1024 * 1024;
  // How much of what a peer sends is read in at a time (a frame is at most
  // 100 000 bytes).
  static constexpr qint64 MaxUnreadBytes = 1024 * 1024;

  clsMsgProcessor(clsICallBackForm &callBackForm, clsPlayerList &playerList,
                  QObject *parent = nullptr);
  ~clsMsgProcessor() override;

  // The program's exit flag: every wait that lets events run ends when it holds.
  void SetExitingCheck(std::function<bool()> exiting);
  void SetConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
  // How long each newcomer may take to answer the greeting before its
  // connection is closed. Every newcomer has its own limit, so one that
  // stays silent never holds up another.
  void SetHandshakeTimeout(int milliseconds) { m_handshakeTimeoutMs = milliseconds; }
  // At most this many connections may wait at once for their greeting or
  // for the running game to end; more are closed at once.
  static constexpr int MaxNewcomers = 8;
  // The game's judge of reported words and listener to the host's notices;
  // without one every word is passed on as it came.
  void SetReferee(IGameReferee *referee) { m_referee = referee; }

  // Where the connection stands: idle or connected, a game started,
  // joining, hosting and waiting for players.
  enum class Status { Idle, GameStarted, Joining, Hosting };
  void ChangeStatus(Status status) { m_status = status; }
  Status GetStatus() const { return m_status; }
  clsICallBackForm &CallBackForm() const { return m_callBack; }
  clsPlayerList &PlayerList() const { return m_players; }
  const std::string &NickName() const { return m_nickName; }
  bool IsServer() const { return m_isServer; }

  // Hosting: listens on the port (0 picks a free one) on every interface.
  // False when the port cannot be used, most often because it is in use.
  bool InitListen(quint16 localPort, const std::string &nickName);
  bool IsListening() const;
  quint16 ListeningPort() const;
  bool ListenAddressInUse() const { return m_listenAddressInUse; }
  void StopListening();
  // While a game runs a newcomer is told to wait and is greeted once the
  // game is over, so a player who left can come back for the next game.
  void AdmitNewcomers(bool admit);
  // Connections waiting for their greeting, their answer or the game's end.
  int NewcomerCount() const { return static_cast<int>(m_newcomers.size()); }

  // Joining: connects to the host and lets events run until the connection
  // is up, has failed, timed out or the program is exiting. remoteHost is
  // as typed (see HostAddress); a port typed with it replaces remotePort.
  bool Connect(const QString &remoteHost, quint16 remotePort, const std::string &nickName);

  // Closes every socket without reporting anybody as lost.
  void CloseAll();

  // Number of client slots on the host (1 on a connected client).
  int ConnectionCount() const { return static_cast<int>(m_slots.size()); }
  bool IsPlayerConnected(int playerNum) const;
  // The host cuts a joined player off as a lost connection: the others are
  // told and the game session hears CommunicationError.
  void DropPlayer(int playerNum);
  QHostAddress LocalAddress() const;

  // Frames the body and sends it to one player (its number on the host, 2 on
  // a client) or to everybody (PlayerDest 0) with the origin digit given.
  // False when the body cannot be framed (nothing is sent then).
  bool sendMessage(const std::string &body, int PlayerDest, int PlayerOrigin);
  // Host: passes a body from player P to every other client, each under the
  // number it knows P by (P = 0: the host's own message).
  void BroadCastMessage(const std::string &body, int P);
  // Relays (on the host) and dispatches one received body from player P.
  void ProcessMessage(const std::string &body, int P);

  // False, and nothing sent, when the settings are not a game every program
  // can play alike (wire::IsPlayableGame).
  bool SendNewGame(bool Masked, bool UniqueWords, int Duration, int TournamentM,
                   int TournamentScore, const std::string &SerializedBoard);
  void SendWord(const std::string &word);
  void SendGameOver(int score);
  void SendChatMessage(const std::string &text);
  void SendReadyMessage();
  void ChangePlayerName(const std::string &newName);
  void CancelGame();
  void ResetScore();
  void ConfirmGameRequest(int PlayerNum);
  // Host: names the dictionary its game checks words against. Designed
  // peers ignore the notice.
  void SendDictionaryName(const std::string &name);

signals:
  // A socket reported an error other than the peer closing its side; the
  // network connection tells the user and the game leaves network mode.
  void socketError(int PlayerNum, const QString &description, const QString &source);
  // A join request was refused because every seat is taken.
  void connectionRefused();

private:
  // Seats clients without sockets and hands their frames to the host, so
  // that what a client may send can be exercised without a network.
  friend class HostSeatsReplay;

  struct Slot {
    QPointer<QTcpSocket> Socket;
    QHostAddress Address;
    std::string Buffer;
    bool Joined = false;      // the handshake completed once: the slot has a player
    bool Handshaking = false; // greeting sent, "PLAYER  " not yet received
    bool DropReported = false;
    bool Processing = false;
    bool CutOff = false; // dropped for what it sent or failed to read
  };

  // A connection that has no seat yet: it is greeted (or told to wait for
  // the game's end) and gets a seat when its "PLAYER  " answer arrives.
  struct Newcomer {
    QPointer<QTcpSocket> Socket;
    std::string Buffer;
    QTimer *Deadline = nullptr;
    bool Greeted = false;
  };

  void OnNewConnection();
  void ServePendingJoins();
  void GreetNewcomer(Newcomer &newcomer);
  void OnNewcomerRead(QTcpSocket *socket);
  void SeatNewcomer(QTcpSocket *socket, const std::string &answer);
  void DropNewcomer(QTcpSocket *socket);
  int NewcomerOf(const QTcpSocket *socket) const;
  // The seat a newcomer from this address would take: its own dropped seat,
  // a free one, or any dropped one; -1 when every seat is taken.
  int SeatFor(const QHostAddress &address) const;
  void WriteFrame(QTcpSocket *socket, const std::string &body);
  // The host's judgement of a word one of its clients reported.
  void JudgeReportedWord(const std::string &body, int P);
  // The name the host gives a player who sent this one: cleaned, and told
  // apart from the others' names by a suffix.
  std::string HostNameFor(const std::string &sent, int P) const;
  // A client's notice from the host.
  void TakeHostNotice(wire::MsgCommand command, const std::string &payload);
  void HandshakeFailed(int slotIndex);
  void AttachSocket(QTcpSocket *socket);
  void OnReadyRead(QTcpSocket *socket);
  void OnDisconnected(QTcpSocket *socket);
  void OnSocketError(QTcpSocket *socket);
  void HandleFrame(int slotIndex, int origin, const std::string &body);
  // Cuts the peer off as a broken connection and reports it lost.
  void DropPeer(int slotIndex);
  void ReportLost(int slotIndex);
  int SlotOf(const QTcpSocket *socket) const;
  int PlayerOfSlot(int slotIndex) const;
  bool IsConnected(int slotIndex) const;

  clsICallBackForm &m_callBack;
  clsPlayerList &m_players;
  std::function<bool()> m_exiting;
  std::string m_nickName;
  Status m_status = Status::Idle;
  bool m_isServer = false;
  bool m_listenAddressInUse = false;
  bool m_connecting = false;
  bool m_closing = false;
  int m_connectTimeoutMs = 15000;
  int m_handshakeTimeoutMs = 5000;
  bool m_admitting = true;
  IGameReferee *m_referee = nullptr;
  QTcpServer *m_server = nullptr;
  std::vector<Slot> m_slots;
  std::vector<Newcomer> m_newcomers;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
