#include "net/clsMsgProcessor.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "net/HostAddress.h"
#include "net/IGameReferee.h"
#include "net/WireProtocol.h"
#include "net/clsICallBackForm.h"
#include "scoring/clsPlayerList.h"

namespace {

constexpr int ExitPollMs = 50;

// The numbers under which a client can know another player: the host is 2,
// the others 3 and 4.
bool IsPeerNumber(int number) {
  return number >= 2 && number <= 4;
}

// A socket may be dropped from inside one of its own signals, so it is
// detached now and deleted once control is back in the event loop.
void DiscardSocket(QObject *owner, QTcpSocket *socket) {
  socket->disconnect(owner);
  socket->abort();
  socket->setParent(nullptr);
  socket->deleteLater();
}

} // namespace

clsMsgProcessor::clsMsgProcessor(clsICallBackForm &callBackForm, clsPlayerList &playerList,
                                 QObject *parent)
    : QObject(parent), m_callBack(callBackForm), m_players(playerList),
      m_exiting([] { return false; }) {}

clsMsgProcessor::~clsMsgProcessor() {
  m_alive.reset();
  CloseAll();
  // The window may release the processor from inside one of its callbacks,
  // that is inside a signal of the server or of a socket: they go later.
  if (m_server) {
    m_server->disconnect(this);
    m_server->setParent(nullptr);
    m_server->deleteLater();
  }
}

void clsMsgProcessor::SetExitingCheck(std::function<bool()> exiting) {
  m_exiting = exiting ? std::move(exiting) : [] { return false; };
}

// ---------------------------------------------------------------- hosting

bool clsMsgProcessor::InitListen(quint16 localPort, const std::string &nickName) {
  m_nickName = nickName;
  m_isServer = true;
  m_listenAddressInUse = false;
  if (m_server) {
    m_server->close();
  } else {
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &clsMsgProcessor::OnNewConnection);
  }
  if (m_server->listen(QHostAddress::Any, localPort))
    return true;
  // A failure to listen is reported whatever its cause: a host that cannot
  // be reached must not wait for players.
  m_listenAddressInUse = m_server->serverError() == QAbstractSocket::AddressInUseError;
  m_server->close();
  return false;
}

bool clsMsgProcessor::IsListening() const {
  return m_server && m_server->isListening();
}

quint16 clsMsgProcessor::ListeningPort() const {
  return IsListening() ? m_server->serverPort() : quint16{0};
}

void clsMsgProcessor::StopListening() {
  if (m_server)
    m_server->close();
}

void clsMsgProcessor::OnNewConnection() {
  ServePendingJoins();
}

void clsMsgProcessor::AdmitNewcomers(bool admit) {
  m_admitting = admit;
  if (!admit)
    return;
  for (Newcomer &newcomer : m_newcomers) {
    if (!newcomer.Greeted)
      GreetNewcomer(newcomer);
  }
}

int clsMsgProcessor::SeatFor(const QHostAddress &address) const {
  // A player whose connection dropped and who comes back from the same
  // machine gets the old seat and number.
  int dropped = -1;
  int droppedCount = 0;
  int anyDropped = -1;
  for (int k = 0; k < ConnectionCount(); ++k) {
    const Slot &slot = m_slots[static_cast<std::size_t>(k)];
    if (!slot.Joined || IsConnected(k))
      continue;
    if (anyDropped < 0)
      anyDropped = k;
    if (slot.Address.isEqual(address, QHostAddress::ConvertV4MappedToIPv4)) {
      ++droppedCount;
      dropped = k;
    }
  }
  if (droppedCount == 1)
    return dropped;
  if (ConnectionCount() < MaxClients)
    return ConnectionCount();
  // Four players at most: a newcomer from elsewhere takes the seat of one
  // who has left.
  return anyDropped;
}

void clsMsgProcessor::ServePendingJoins() {
  while (m_server && m_server->hasPendingConnections()) {
    QTcpSocket *socket = m_server->nextPendingConnection();
    if (!socket)
      break;
    if (SeatFor(socket->peerAddress()) < 0 || NewcomerCount() >= MaxNewcomers) {
      // Every seat is taken: close the connection at once.
      DiscardSocket(this, socket);
      emit connectionRefused();
      continue;
    }
    AttachSocket(socket);
    if (socket->state() != QAbstractSocket::ConnectedState) {
      DiscardSocket(this, socket);
      continue;
    }
    Newcomer newcomer;
    newcomer.Socket = socket;
    newcomer.Deadline = new QTimer(this);
    newcomer.Deadline->setSingleShot(true);
    const QPointer<QTcpSocket> guard(socket);
    connect(newcomer.Deadline, &QTimer::timeout, this, [this, guard] {
      if (guard)
        DropNewcomer(guard);
    });
    m_newcomers.push_back(newcomer);
    if (m_admitting) {
      GreetNewcomer(m_newcomers.back());
    } else {
      // It is told, in a notice designed peers ignore, and greeted once the
      // game is over.
      WriteFrame(socket, wire::BuildWaitForGame());
    }
  }
}

void clsMsgProcessor::WriteFrame(QTcpSocket *socket, const std::string &body) {
  const std::optional<std::string> frame = wire::BuildFrame(body, 2);
  if (frame && socket)
    socket->write(frame->data(), static_cast<qint64>(frame->size()));
}

void clsMsgProcessor::GreetNewcomer(Newcomer &newcomer) {
  newcomer.Greeted = true;
  newcomer.Deadline->start(m_handshakeTimeoutMs);
  WriteFrame(newcomer.Socket, wire::BuildGreeting());
}

int clsMsgProcessor::NewcomerOf(const QTcpSocket *socket) const {
  for (std::size_t k = 0; k < m_newcomers.size(); ++k) {
    if (m_newcomers[k].Socket == socket)
      return static_cast<int>(k);
  }
  return -1;
}

void clsMsgProcessor::DropNewcomer(QTcpSocket *socket) {
  const int k = NewcomerOf(socket);
  if (k < 0)
    return;
  Newcomer newcomer = m_newcomers[static_cast<std::size_t>(k)];
  m_newcomers.erase(m_newcomers.begin() + k);
  newcomer.Deadline->stop();
  newcomer.Deadline->deleteLater();
  if (newcomer.Socket)
    DiscardSocket(this, newcomer.Socket);
}

void clsMsgProcessor::OnNewcomerRead(QTcpSocket *socket) {
  const int k = NewcomerOf(socket);
  if (k < 0)
    return;
  Newcomer &newcomer = m_newcomers[static_cast<std::size_t>(k)];
  const QByteArray data = socket->readAll();
  newcomer.Buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
  wire::FrameParseResult parsed = wire::ParseFrames(newcomer.Buffer);
  // Before its answer a newcomer has nothing to say; a frame that can never
  // end, or a damaged one, closes the connection.
  if (parsed.Error || newcomer.Buffer.size() > wire::HeaderLength + wire::MaxBodyLength) {
    if (parsed.Frames.empty()) {
      DropNewcomer(socket);
      return;
    }
  }
  newcomer.Buffer.erase(0, parsed.Consumed);
  for (const wire::Frame &frame : parsed.Frames) {
    if (newcomer.Greeted && wire::CommandOf(frame.Body) == wire::MsgCommand::Player) {
      SeatNewcomer(socket, frame.Body);
      return;
    }
  }
  if (parsed.Error)
    DropNewcomer(socket);
}

void clsMsgProcessor::SeatNewcomer(QTcpSocket *socket, const std::string &answer) {
  const int k = NewcomerOf(socket);
  const QHostAddress address = socket->peerAddress();
  const int seat = SeatFor(address);
  if (k < 0 || seat < 0) {
    // The last seat went to somebody who answered first.
    DropNewcomer(socket);
    emit connectionRefused();
    return;
  }
  Newcomer newcomer = m_newcomers[static_cast<std::size_t>(k)];
  m_newcomers.erase(m_newcomers.begin() + k);
  newcomer.Deadline->stop();
  newcomer.Deadline->deleteLater();

  const std::weak_ptr<bool> alive = m_alive;
  // The players lost from the newcomer's machine are marked so before one of
  // their seats is given back.
  for (int j = 0; j < ConnectionCount(); ++j) {
    const Slot &slot = m_slots[static_cast<std::size_t>(j)];
    if (slot.Joined && !IsConnected(j) &&
        slot.Address.isEqual(address, QHostAddress::ConvertV4MappedToIPv4) &&
        !m_players.IsPlayerDisconnected(PlayerOfSlot(j))) {
      m_callBack.CommunicationError(PlayerOfSlot(j));
      if (alive.expired())
        return;
    }
  }
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    if (socket)
      DiscardSocket(this, socket);
    return;
  }
  if (seat == ConnectionCount()) {
    m_slots.push_back({});
  } else if (QTcpSocket *old = m_slots[static_cast<std::size_t>(seat)].Socket) {
    DiscardSocket(this, old);
  }
  Slot &slot = m_slots[static_cast<std::size_t>(seat)];
  slot.Socket = socket;
  slot.Address = address;
  slot.Buffer = newcomer.Buffer;
  slot.Handshaking = true;
  slot.DropReported = false;
  slot.Processing = false;
  slot.CutOff = false;
  const QPointer<QTcpSocket> guard(socket);
  ProcessMessage(answer, PlayerOfSlot(seat));
  if (alive.expired() || !guard)
    return;
  // What it sent after its answer is taken as from the seated player.
  QMetaObject::invokeMethod(
      this,
      [this, guard] {
        if (guard)
          OnReadyRead(guard);
      },
      Qt::QueuedConnection);
}

void clsMsgProcessor::HandshakeFailed(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= ConnectionCount())
    return;
  Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
  slot.Handshaking = false;
  if (slot.Socket)
    DiscardSocket(this, slot.Socket);
  slot.Socket = nullptr;
  slot.Buffer.clear();
  // A seat that never had a player is given back; a new seat is always the
  // last one.
  if (!slot.Joined && slotIndex == ConnectionCount() - 1)
    m_slots.pop_back();
}

// ---------------------------------------------------------------- joining

bool clsMsgProcessor::Connect(const QString &remoteHost, quint16 remotePort,
                              const std::string &nickName) {
  m_nickName = nickName;
  m_isServer = false;
  CloseAll();
  // "[::1]:4000" and the like: a port typed with the address is the one used.
  const auto typed = HostAddress::Parse(remoteHost.toStdString());
  if (!typed)
    return false;
  if (typed->port)
    remotePort = static_cast<quint16>(*typed->port);
  auto *socket = new QTcpSocket(this);
  m_slots.push_back({});
  m_slots.back().Socket = socket;
  AttachSocket(socket);

  QEventLoop loop;
  QTimer exitPoll;
  QTimer deadline;
  deadline.setSingleShot(true);
  connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  const std::weak_ptr<bool> alive = m_alive;
  connect(&exitPoll, &QTimer::timeout, &loop, [this, &loop, alive] {
    if (alive.expired() || m_exiting())
      loop.quit();
  });
  m_connecting = true;
  socket->connectToHost(QString::fromStdString(typed->host), remotePort);
  if (socket->state() != QAbstractSocket::ConnectedState &&
      socket->state() != QAbstractSocket::UnconnectedState) {
    exitPoll.start(ExitPollMs);
    deadline.start(m_connectTimeoutMs);
    loop.exec();
  }
  if (alive.expired())
    return false;
  m_connecting = false;
  if (ConnectionCount() == 1 && m_slots[0].Socket == socket &&
      socket->state() == QAbstractSocket::ConnectedState) {
    m_slots[0].Joined = true;
    m_slots[0].Address = socket->peerAddress();
    return true;
  }
  CloseAll();
  return false;
}

void clsMsgProcessor::CloseAll() {
  m_closing = true;
  while (!m_newcomers.empty())
    DropNewcomer(m_newcomers.back().Socket);
  if (m_server)
    m_server->close();
  for (Slot &slot : m_slots) {
    if (slot.Socket)
      DiscardSocket(this, slot.Socket);
  }
  m_slots.clear();
  m_closing = false;
}

bool clsMsgProcessor::IsPlayerConnected(int playerNum) const {
  if (!m_isServer)
    return playerNum == 2 && IsConnected(0);
  return IsConnected(playerNum - 2);
}

void clsMsgProcessor::DropPlayer(int playerNum) {
  const int slotIndex = playerNum - 2;
  if (!m_isServer || slotIndex < 0 || slotIndex >= ConnectionCount())
    return;
  if (!m_slots[static_cast<std::size_t>(slotIndex)].Joined)
    return;
  DropPeer(slotIndex);
}

QHostAddress clsMsgProcessor::LocalAddress() const {
  for (const Slot &slot : m_slots) {
    if (slot.Socket && slot.Socket->state() == QAbstractSocket::ConnectedState)
      return slot.Socket->localAddress();
  }
  return {};
}

// ---------------------------------------------------------------- sockets

void clsMsgProcessor::AttachSocket(QTcpSocket *socket) {
  socket->setParent(this);
  // What a peer sends is taken in bounded portions; the rest waits in the
  // system, which slows a peer that sends faster than the game can handle.
  socket->setReadBufferSize(MaxUnreadBytes);
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { OnSocketError(socket); });
}

int clsMsgProcessor::SlotOf(const QTcpSocket *socket) const {
  for (int k = 0; k < ConnectionCount(); ++k) {
    if (m_slots[static_cast<std::size_t>(k)].Socket == socket)
      return k;
  }
  return -1;
}

int clsMsgProcessor::PlayerOfSlot(int slotIndex) const {
  return m_isServer ? slotIndex + 2 : 2;
}

bool clsMsgProcessor::IsConnected(int slotIndex) const {
  if (slotIndex < 0 || slotIndex >= ConnectionCount())
    return false;
  const QPointer<QTcpSocket> &socket = m_slots[static_cast<std::size_t>(slotIndex)].Socket;
  return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void clsMsgProcessor::OnReadyRead(QTcpSocket *socket) {
  int slotIndex = SlotOf(socket);
  if (slotIndex < 0) {
    OnNewcomerRead(socket);
    return;
  }
  {
    Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
    // Data that arrives while a frame of this peer is being handled (a
    // callback may run a nested event loop) waits in the socket until the
    // loop below takes it: frames are handled once each, in order.
    if (slot.Processing)
      return;
    slot.Processing = true;
  }
  const std::weak_ptr<bool> alive = m_alive;
  const QPointer<QTcpSocket> guard(socket);
  while (true) {
    slotIndex = SlotOf(socket);
    if (slotIndex < 0)
      return;
    wire::FrameParseResult parsed;
    {
      Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
      const QByteArray data = socket->readAll();
      slot.Buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
      parsed = wire::ParseFrames(slot.Buffer);
      slot.Buffer.erase(0, parsed.Consumed);
      if (parsed.Frames.empty())
        slot.Processing = false;
    }
    if (parsed.Frames.empty()) {
      if (parsed.Error)
        DropPeer(slotIndex);
      return;
    }
    for (const wire::Frame &frame : parsed.Frames) {
      slotIndex = SlotOf(socket);
      if (slotIndex < 0)
        return;
      HandleFrame(slotIndex, frame.Origin, frame.Body);
      if (alive.expired() || !guard)
        return;
      // Handling a frame may have cut this peer off (it fell too far behind
      // in reading); what else it sent is not taken any more.
      slotIndex = SlotOf(socket);
      if (slotIndex >= 0 && m_slots[static_cast<std::size_t>(slotIndex)].CutOff) {
        m_slots[static_cast<std::size_t>(slotIndex)].Processing = false;
        return;
      }
    }
    // The frames before a damaged one count; then the peer is cut off.
    if (parsed.Error) {
      slotIndex = SlotOf(socket);
      if (slotIndex >= 0) {
        m_slots[static_cast<std::size_t>(slotIndex)].Processing = false;
        DropPeer(slotIndex);
      }
      return;
    }
  }
}

void clsMsgProcessor::HandleFrame(int slotIndex, int origin, const std::string &body) {
  const wire::MsgCommand command = wire::CommandOf(body);
  if (m_isServer) {
    const Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
    // A client's digit is replaced by its seat; game control belongs to
    // the host, so those commands from a client are neither handled nor
    // passed on. Before its answer to the greeting a newcomer has no number
    // the others know.
    if (!wire::ClientMaySend(command))
      return;
    if (slot.Handshaking && command != wire::MsgCommand::Player)
      return;
    if (!slot.Joined && !slot.Handshaking)
      return;
    ProcessMessage(body, PlayerOfSlot(slotIndex));
    return;
  }
  switch (command) {
  case wire::MsgCommand::Greeting:
  case wire::MsgCommand::NewGame:
  case wire::MsgCommand::Cancel:
  case wire::MsgCommand::Reset:
  case wire::MsgCommand::Unknown: ProcessMessage(body, origin); return;
  case wire::MsgCommand::WordRefused:
  case wire::MsgCommand::DictionaryName:
  case wire::MsgCommand::WaitForGame:
  case wire::MsgCommand::NameShownAs:
    // The host's own notices, never a relay of another player's.
    if (origin == 2)
      TakeHostNotice(command, std::string(wire::PayloadOf(body)));
    return;
  case wire::MsgCommand::Player:
  case wire::MsgCommand::EndGame:
  case wire::MsgCommand::NewWord:
  case wire::MsgCommand::ChangeName:
  case wire::MsgCommand::Chat:
  case wire::MsgCommand::Ready:
  case wire::MsgCommand::Disconnect:
    // The own player is 1; anything else than a peer's number would put a
    // peer's message under the own name.
    if (IsPeerNumber(origin))
      ProcessMessage(body, origin);
    return;
  }
}

void clsMsgProcessor::OnDisconnected(QTcpSocket *socket) {
  if (m_closing || m_connecting)
    return;
  const int slotIndex = SlotOf(socket);
  if (slotIndex < 0) {
    DropNewcomer(socket);
    return;
  }
  if (m_isServer && m_slots[static_cast<std::size_t>(slotIndex)].Handshaking) {
    HandshakeFailed(slotIndex);
    return;
  }
  ReportLost(slotIndex);
}

void clsMsgProcessor::OnSocketError(QTcpSocket *socket) {
  // The peer closing its side is a lost player (reported on disconnect);
  // errors while connecting are the connect's own failure.
  if (m_closing || m_connecting || socket->error() == QAbstractSocket::RemoteHostClosedError)
    return;
  const int slotIndex = SlotOf(socket);
  if (slotIndex < 0)
    return;
  if (m_isServer && m_slots[static_cast<std::size_t>(slotIndex)].Handshaking)
    return; // the newcomer simply does not join
  emit socketError(PlayerOfSlot(slotIndex), socket->errorString(),
                   QStringLiteral("WS(%1)").arg(m_isServer ? slotIndex + 1 : 0));
}

void clsMsgProcessor::DropPeer(int slotIndex) {
  // A peer that sends something that cannot be a frame or a game that cannot
  // be played, or that stops reading, is cut off and counts as lost.
  Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
  slot.Buffer.clear();
  slot.CutOff = true;
  if (m_isServer && slot.Handshaking) {
    HandshakeFailed(slotIndex);
    return;
  }
  if (slot.Socket) {
    slot.Socket->disconnect(this);
    slot.Socket->abort();
  }
  ReportLost(slotIndex);
}

void clsMsgProcessor::ReportLost(int slotIndex) {
  Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
  if (slot.DropReported || !slot.Joined)
    return;
  slot.DropReported = true;
  const int player = PlayerOfSlot(slotIndex);
  const std::weak_ptr<bool> alive = m_alive;
  if (m_isServer)
    BroadCastMessage(wire::BuildDisconnect(), player);
  if (alive.expired())
    return;
  m_callBack.CommunicationError(player);
}

// ---------------------------------------------------------------- messages

bool clsMsgProcessor::sendMessage(const std::string &body, int PlayerDest, int PlayerOrigin) {
  const std::optional<std::string> frame = wire::BuildFrame(body, PlayerOrigin);
  if (!frame)
    return false;
  std::vector<int> targets;
  if (PlayerDest == 0) {
    for (int k = 0; k < ConnectionCount(); ++k) {
      // A newcomer hears nothing before its handshake: it does not know
      // the numbers yet.
      const Slot &slot = m_slots[static_cast<std::size_t>(k)];
      if (slot.Joined && !slot.Handshaking)
        targets.push_back(k);
    }
  } else {
    const int k = m_isServer ? PlayerDest - 2 : 0;
    if (k >= 0 && k < ConnectionCount())
      targets.push_back(k);
  }
  const bool isDisconnect = wire::CommandOf(body) == wire::MsgCommand::Disconnect;
  const std::weak_ptr<bool> alive = m_alive;
  for (int k : targets) {
    if (alive.expired() || k >= ConnectionCount())
      return true;
    if (IsConnected(k)) {
      QTcpSocket *socket = m_slots[static_cast<std::size_t>(k)].Socket;
      socket->write(frame->data(), static_cast<qint64>(frame->size()));
      // A peer that stops reading would make its unsent output grow without
      // end; once it is that far behind it is cut off like a broken
      // connection, and the others play on.
      if (socket->bytesToWrite() > MaxUnsentBytes)
        DropPeer(k);
    } else if (!isDisconnect) {
      ReportLost(k);
    }
  }
  return true;
}

void clsMsgProcessor::BroadCastMessage(const std::string &body, int P) {
  if (!m_isServer)
    return;
  const int from = P == 0 ? 1 : P;
  for (int i = 2; i <= ConnectionCount() + 1; ++i) {
    const Slot &slot = m_slots[static_cast<std::size_t>(i - 2)];
    if (i == P || !slot.Joined || slot.Handshaking)
      continue;
    sendMessage(body, i, wire::PeerNumberAt(from, i));
  }
}

void clsMsgProcessor::ProcessMessage(const std::string &received, int P) {
  const wire::MsgCommand command = wire::CommandOf(received);
  const std::weak_ptr<bool> alive = m_alive;
  // Names are cleaned before anybody hears them; the host also tells them
  // apart and lets the sender know the name the others see.
  std::string body = received;
  std::string shownAs;
  if (command == wire::MsgCommand::Player || command == wire::MsgCommand::ChangeName) {
    const std::string sent(wire::PayloadOf(received));
    std::string name = m_isServer && P > 1 ? HostNameFor(sent, P) : wire::CleanNickName(sent);
    if (m_isServer && P > 1 && name != sent)
      shownAs = name;
    body =
        command == wire::MsgCommand::Player ? wire::BuildPlayer(name) : wire::BuildChangeName(name);
  }
  if (m_isServer && m_referee && command == wire::MsgCommand::NewWord && P > 1) {
    JudgeReportedWord(body, P);
    return;
  }
  if (m_isServer && command != wire::MsgCommand::Greeting && command != wire::MsgCommand::Unknown) {
    BroadCastMessage(body, P);
    if (alive.expired())
      return;
  }
  const std::string payload(wire::PayloadOf(body));
  switch (command) {
  case wire::MsgCommand::Greeting: {
    // A name too long for a frame would leave the join unanswered.
    const std::string name = wire::CleanNickName(m_nickName);
    sendMessage(wire::BuildPlayer(name), 2, 2);
    if (alive.expired())
      return;
    if (name != m_nickName && m_referee)
      m_referee->OwnNameShownAs(name);
    return;
  }
  case wire::MsgCommand::NewGame:
    if (const auto settings = wire::ParseNewGame(body)) {
      m_callBack.NewGame(settings->Board, settings->MaskedWords, settings->UniqueWords,
                         settings->Duration, settings->TournamentM, settings->TournamentScore);
    } else if (!m_isServer && ConnectionCount() > 0) {
      // A game this program cannot play as the host would (a board with
      // other signs than tile letters, a duration outside the rules) leaves
      // nothing to play together: the host is cut off as a broken
      // connection.
      DropPeer(0);
    }
    return;
  case wire::MsgCommand::EndGame: m_callBack.GameOver(wire::ParseEndGameScore(body), P); return;
  case wire::MsgCommand::NewWord: m_callBack.WordReceived(payload, P); return;
  case wire::MsgCommand::ChangeName:
    // Only to a sender still there: a notice is no reason to report it lost.
    if (!shownAs.empty() && IsPlayerConnected(P))
      sendMessage(wire::BuildNameShownAs(shownAs), P, 2);
    if (alive.expired())
      return;
    m_callBack.PlayerNameChanged(payload, P);
    return;
  case wire::MsgCommand::Chat: m_callBack.ChatReceived(payload, P); return;
  case wire::MsgCommand::Ready: m_callBack.PlayerReady(P); return;
  case wire::MsgCommand::Cancel: m_callBack.CancelGame(); return;
  case wire::MsgCommand::Reset: m_callBack.ResetScore(); return;
  case wire::MsgCommand::Disconnect: m_callBack.CommunicationError(P); return;
  case wire::MsgCommand::WordRefused:
  case wire::MsgCommand::DictionaryName:
  case wire::MsgCommand::WaitForGame:
  case wire::MsgCommand::NameShownAs:
    if (!m_isServer)
      TakeHostNotice(command, payload);
    return;
  case wire::MsgCommand::Player: {
    if (m_isServer) {
      // Introduce everybody already here to the newcomer, each under the
      // number the newcomer will use for them.
      for (int i = 1; i <= m_players.NumberOfPlayers(); ++i) {
        if (i == P)
          continue;
        sendMessage(wire::BuildPlayer(m_players.GetPlayer(i)), P, wire::PeerNumberAt(i, P));
        if (alive.expired())
          return;
      }
      const int slotIndex = P - 2;
      if (slotIndex >= 0 && slotIndex < ConnectionCount()) {
        Slot &slot = m_slots[static_cast<std::size_t>(slotIndex)];
        slot.Handshaking = false;
        slot.Joined = true;
      }
      if (!shownAs.empty() && IsPlayerConnected(P))
        sendMessage(wire::BuildNameShownAs(shownAs), P, 2);
      if (alive.expired())
        return;
    }
    m_callBack.NewPlayer(payload, P);
    return;
  }
  case wire::MsgCommand::Unknown: return;
  }
}

bool clsMsgProcessor::SendNewGame(bool Masked, bool UniqueWords, int Duration, int TournamentM,
                                  int TournamentScore, const std::string &SerializedBoard) {
  wire::NewGameSettings settings;
  settings.MaskedWords = Masked;
  settings.UniqueWords = UniqueWords;
  settings.Duration = Duration;
  settings.TournamentM = TournamentM;
  settings.TournamentScore = TournamentScore;
  settings.Board = SerializedBoard;
  const std::optional<std::string> body = wire::BuildNewGame(settings);
  return body && sendMessage(*body, 0, 2);
}

void clsMsgProcessor::SendWord(const std::string &word) {
  sendMessage(wire::BuildNewWord(word), 0, 2);
}

void clsMsgProcessor::SendGameOver(int score) {
  sendMessage(wire::BuildEndGame(score), 0, 2);
}

void clsMsgProcessor::SendChatMessage(const std::string &text) {
  for (const std::string &body : wire::BuildChat(text))
    sendMessage(body, 0, 2);
}

void clsMsgProcessor::SendReadyMessage() {
  sendMessage(wire::BuildReady(), 0, 2);
}

void clsMsgProcessor::ChangePlayerName(const std::string &newName) {
  sendMessage(wire::BuildChangeName(wire::CleanNickName(newName)), 0, 2);
}

void clsMsgProcessor::CancelGame() {
  sendMessage(wire::BuildCancel(), 0, 2);
}

void clsMsgProcessor::ResetScore() {
  BroadCastMessage(wire::BuildReset(), 0);
}

void clsMsgProcessor::ConfirmGameRequest(int PlayerNum) {
  sendMessage(wire::BuildGreeting(), PlayerNum, 2);
}

std::string clsMsgProcessor::HostNameFor(const std::string &sent, int P) const {
  std::string base = wire::CleanNickName(sent);
  if (base.empty())
    base = "Player " + std::to_string(P);
  const auto taken = [this, P](const std::string &name) {
    for (int i = 1; i <= m_players.NumberOfPlayers(); ++i) {
      if (i != P && m_players.GetPlayer(i) == name)
        return true;
    }
    return false;
  };
  std::string name = base;
  for (int n = 2; taken(name); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    name = base.substr(0, wire::MaxNickNameLength - suffix.size()) + suffix;
  }
  return name;
}

void clsMsgProcessor::SendDictionaryName(const std::string &name) {
  sendMessage(wire::BuildDictionaryName(name), 0, 2);
}

void clsMsgProcessor::JudgeReportedWord(const std::string &body, int P) {
  // The host is the one judge: a word reaches the others only once it has
  // stood here, so every window scores the same words.
  const std::string word(wire::PayloadOf(body));
  const std::weak_ptr<bool> alive = m_alive;
  switch (m_referee->JudgeWord(word, P)) {
  case IGameReferee::WordVerdict::Accepted:
    BroadCastMessage(body, P);
    if (alive.expired())
      return;
    m_callBack.WordReceived(word, P);
    return;
  case IGameReferee::WordVerdict::Refused: sendMessage(wire::BuildWordRefused(word), P, 2); return;
  case IGameReferee::WordVerdict::Repeated: return;
  }
}

void clsMsgProcessor::TakeHostNotice(wire::MsgCommand command, const std::string &payload) {
  if (!m_referee)
    return;
  switch (command) {
  case wire::MsgCommand::WordRefused: m_referee->OwnWordRefused(payload); return;
  case wire::MsgCommand::DictionaryName: m_referee->HostDictionary(payload); return;
  case wire::MsgCommand::WaitForGame: m_referee->WaitingForNextGame(); return;
  case wire::MsgCommand::NameShownAs: m_referee->OwnNameShownAs(payload); return;
  case wire::MsgCommand::Greeting:
  case wire::MsgCommand::Player:
  case wire::MsgCommand::NewGame:
  case wire::MsgCommand::EndGame:
  case wire::MsgCommand::NewWord:
  case wire::MsgCommand::ChangeName:
  case wire::MsgCommand::Chat:
  case wire::MsgCommand::Ready:
  case wire::MsgCommand::Cancel:
  case wire::MsgCommand::Reset:
  case wire::MsgCommand::Disconnect:
  case wire::MsgCommand::Unknown: return;
  }
}
