/*
 * Implements the network test helpers. TestForm records every callback into its vectors and keeps
 * its own player list as the game window does. TestProgram pairs one TestForm with a
 * clsMsgProcessor that reports to it. RawPeer is a bare socket end that collects bytes and splits
 * them into frames.
 */
#include "tstsupport_NetPeers.h"

#include <QTest>

// Copies the settings into Games, one entry per game start.
void TestForm::NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords,
                       int Duration, int TournamentM, int TournamentScore) {
  wire::NewGameSettings game;
  game.Board = strBoard;
  game.MaskedWords = MaskedWords;
  game.UniqueWords = UniqueWords;
  game.Duration = Duration;
  game.TournamentM = TournamentM;
  game.TournamentScore = TournamentScore;
  Games.push_back(game);
}

void TestForm::WordReceived(const std::string &Word, int PlayerNum) {
  Words.push_back({PlayerNum, Word});
}

// A number above the current count is taken as a new player and appended, so it relies on numbers
// arriving in order. If this side was already ready, the ready message is sent again so the
// newcomer learns it. A known number is reconnected instead, and renamed through
// PlayerNameChanged, which also records into Renames, when the name differs.
void TestForm::NewPlayer(const std::string &PlayerName, int PlayerNum) {
  Joins.push_back({PlayerNum, PlayerName});
  if (PlayerNum > Players.NumberOfPlayers()) {
    Players.AddPlayer(PlayerName);
    if (OwnReady && Processor)
      Processor->SendReadyMessage();
  } else {
    Players.ReconnectPlayer(PlayerNum);
    if (Players.GetPlayer(PlayerNum) != PlayerName)
      PlayerNameChanged(PlayerName, PlayerNum);
  }
}

void TestForm::GameOver(int score, int PlayerNum) {
  GameOvers.push_back({PlayerNum, std::to_string(score)});
}

void TestForm::PlayerReady(int PlayerNum) {
  Ready.push_back(PlayerNum);
  Players.SetPlayerReady(PlayerNum);
}

void TestForm::PlayerNameChanged(const std::string &newName, int PlayerNum) {
  Renames.push_back({PlayerNum, newName});
  Players.ChangeName(PlayerNum, newName);
}

// Each loss is recorded, but a player is only disconnected if it is not disconnected already.
void TestForm::CommunicationError(int PlayerNum) {
  Lost.push_back(PlayerNum);
  if (!Players.IsPlayerDisconnected(PlayerNum))
    Players.DisconnectPlayer(PlayerNum);
}

void TestForm::ChatReceived(const std::string &text, int PlayerNum) {
  Chats.push_back({PlayerNum, text});
}

// Form is declared before Processor, so the processor gets a built form and player list. The
// program's own nick is added first and so becomes player 1.
TestProgram::TestProgram(const std::string &nickName)
    : Nick(nickName), Processor(Form, Form.Players) {
  Form.Processor = &Processor;
  Form.Players.AddPlayer(nickName);
  Processor.SetConnectTimeout(5000);
}

// Port 0 lets the system choose; Port() reads the chosen port back.
bool TestProgram::Host() {
  Processor.ChangeStatus(clsMsgProcessor::Status::Hosting);
  return Processor.InitListen(0, Nick);
}

// The status returns to Idle after the attempt whether or not it connected.
bool TestProgram::Join(quint16 port) {
  Processor.ChangeStatus(clsMsgProcessor::Status::Joining);
  const bool connected = Processor.Connect(QStringLiteral("127.0.0.1"), port, Nick);
  Processor.ChangeStatus(clsMsgProcessor::Status::Idle);
  return connected;
}

// Uses the given socket or makes a new one. Reparenting ties the socket's lifetime to the peer in
// both cases.
RawPeer::RawPeer(QTcpSocket *socket) : Socket(socket ? socket : new QTcpSocket(this)) {
  Socket->setParent(this);
  connect(Socket, &QTcpSocket::readyRead, this, [this] {
    const QByteArray data = Socket->readAll();
    Raw.append(data.constData(), static_cast<std::size_t>(data.size()));
    m_buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
    // Only the bytes the parser consumed are erased, so a frame cut across two reads is finished
    // on a later read. ParseError is never reset once set.
    const wire::FrameParseResult parsed = wire::ParseFrames(m_buffer);
    Frames.insert(Frames.end(), parsed.Frames.begin(), parsed.Frames.end());
    m_buffer.erase(0, parsed.Consumed);
    if (parsed.Error)
      ParseError = true;
  });
}

void RawPeer::ConnectTo(quint16 port) {
  Socket->connectToHost(QStringLiteral("127.0.0.1"), port);
  // A QVERIFY failure here returns only from this helper, though it still marks the test as
  // failed.
  QVERIFY(Socket->waitForConnected(5000));
}

void RawPeer::Send(const std::string &bytes) {
  Socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  Socket->flush();
}

void RawPeer::SendFrame(const std::string &body, int origin) {
  // value() takes the build as successful.
  Send(wire::BuildFrame(body, origin).value());
}

std::vector<std::string> RawPeer::Bodies() const {
  std::vector<std::string> bodies;
  for (const wire::Frame &frame : Frames)
    bodies.push_back(frame.Body);
  return bodies;
}
