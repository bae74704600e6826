#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "game/session/GameSession.h"
#include "game/session/GameView.h"
#include "net/HostJoin.h"
#include "net/NetStrings.h"
#include "net/NetworkConnection.h"
#include "net/clsMsgProcessor.h"
#include "options/clsGameOptions.h"
#include "scoring/clsPlayerList.h"
#include "tstsupport_RoundCallBacks.h"

namespace {

// What the session shows, as far as the connection's steps change it.
struct NetworkView final : GameView {
  std::vector<bool> menus; // NetworkMenus(notConnected), in order
  std::vector<std::string> joined;
  bool readyEnabled = false;

  void BoardChanged() override {}
  void StripLetter(int, const std::string &) override {}
  void StripCleared() override {}
  void TimeLeft(std::int64_t) override {}
  void Score(std::int32_t) override {}
  void Status(StatusText, const std::string &) override {}
  void PlayState(bool) override {}
  void ClockRunning(bool) override {}
  void GameStarting() override {}
  void ListCleared(int, bool) override {}
  void PlayersChanged(int) override {}
  void PlayerName(int player, const std::string &name) override {
    if (player > 1 && !name.empty())
      joined.push_back(name);
  }
  void PlayerLookChanged(int, PlayerLook) override {}
  void ReadyEnabled(bool enabled) override { readyEnabled = enabled; }
  void NetworkMenus(bool notConnected) override { menus.push_back(notConnected); }
  void ComputerLevelShown(int) override {}
  void TournamentResult(const std::vector<std::string> &) override {}
  void PlaySound(SoundEvent) override {}
  void SolverAvailable(bool) override {}
  void SolverWanted() override {}
  void GameFinished() override {}
  void ChatLine(int, const std::string &) override {}
  void PlayerLost(int, const std::string &) override {}
  void WordRejected(int, const std::string &, const std::string &) override {}
  void NewGameProblem() override {}
  void BoardCodeRejected(BoardCode::Error) override {}
};

// One copy of the game without a window: its options in a settings file of
// its own, the session and the connection, and what the user was shown.
struct Program {
  Program(const QString &folder, const QString &nick)
      : options(SettingsStore::atPath(folder + QStringLiteral("/lettrix.conf")),
                clsGameOptions::Context{1000, folder}) {
    options.NickName = nick;
    options.ServerPort = 0; // any free port
    NetworkConnection::Setup setup;
    setup.options = &options;
    setup.exiting = [] { return false; };
    setup.view.status = [this](const QString &text) { statuses << text; };
    setup.view.warning = [this](const QString &text) { warnings << text; };
    setup.view.ownName = [this](const QString &name) { ownName = name; };
    setup.view.newGameEnabled = [this](bool enabled) { newGameEnabled = enabled; };
    setup.view.askHostAddress = [this](const QStringList &latest) {
      offered.push_back(latest);
      return answer;
    };
    connection = std::make_unique<NetworkConnection>(std::move(setup));
    GameSession::Setup game;
    game.rules = &options;
    game.clock = [] { return std::int64_t{100000}; };
    game.ownName = [this] { return cp1252::fromQString(options.NickName); };
    game.opponentSeed = [] { return std::uint64_t{7}; };
    session = std::make_unique<GameSession>(std::move(game), view, connection->Link());
    callBacks = std::make_unique<RoundCallBacks>(session->Network());
    connection->Attach(*callBacks, session->PlayerList(), session->Network());
  }
  ~Program() { connection->Release(); }
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

  quint16 Port() const {
    return connection->Processor() ? connection->Processor()->ListeningPort() : 0;
  }

  clsGameOptions options;
  NetworkView view;
  std::unique_ptr<NetworkConnection> connection;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<RoundCallBacks> callBacks;
  QStringList statuses;
  QStringList warnings;
  QString ownName;
  std::optional<bool> newGameEnabled;
  std::vector<QStringList> offered;
  std::optional<QString> answer; // what the user types when asked for a host
};

// A port on 127.0.0.1 where nobody listens.
quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

} // namespace

// Hosting and joining driven through the connection alone, with real
// sockets on 127.0.0.1: each step tells the round, which decides the menus,
// and the user's texts and questions go to the injected functions.
class tst_NetworkConnection final : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> m_folder;
  QString Folder(const char *name) const {
    const QString path = m_folder->path() + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(path);
    return path;
  }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
  }

  // The host listens and shows it; a client joins it on 127.0.0.1 and both
  // sides know each other; the menus switch over once, on each side.
  void hostAndJoin() {
    Program host(Folder("host"), QStringLiteral("Ana"));
    host.connection->StartAsHost();
    QVERIFY(host.warnings.isEmpty());
    QVERIFY(host.Port() != 0);
    QVERIFY(host.session->Status().IsServer);
    QVERIFY(host.session->Status().InternetGame);
    QCOMPARE(host.statuses, QStringList{NetStrings::NetText(127)});
    QCOMPARE(host.view.menus, std::vector<bool>{false});
    QCOMPARE(host.newGameEnabled, std::optional<bool>(false));

    Program client(Folder("client"), QStringLiteral("Bob"));
    client.options.ServerPort = host.Port();
    client.connection->Join(QStringLiteral("127.0.0.1"));
    QCOMPARE(client.statuses, (QStringList{NetStrings::NetText(132), NetStrings::NetText(133)}));
    QVERIFY(client.warnings.isEmpty());
    QVERIFY(client.session->Status().InternetGame);
    QVERIFY(!client.session->Status().IsServer);
    QVERIFY(client.view.readyEnabled);
    QCOMPARE(client.view.menus, std::vector<bool>{false});
    QCOMPARE(client.newGameEnabled, std::optional<bool>(false));
    QCOMPARE(client.options.LatestHostAddresses(0), QStringLiteral("127.0.0.1"));
    QVERIFY(client.offered.empty());

    QVERIFY(
        QTest::qWaitFor([&] { return host.session->PlayerList().NumberOfPlayers() == 2; }, 10000));
    QCOMPARE(host.session->PlayerList().GetPlayer(2), std::string("Bob"));
    QVERIFY(QTest::qWaitFor([&] { return client.session->PlayerList().NumberOfPlayers() == 2; },
                            10000));
    QCOMPARE(host.session->PlayerCount(), 2);
    QCOMPARE(client.session->PlayerCount(), 2);
    QCOMPARE(client.connection->LocalAddress(), QStringLiteral("127.0.0.1"));
  }

  // Nobody listens: the join fails, the menus and New come back and no
  // processor is left.
  void joinNobody() {
    Program client(Folder("client"), QStringLiteral("Bob"));
    client.options.ServerPort = closedPort();
    client.connection->Join(QStringLiteral("127.0.0.1"));
    QCOMPARE(client.statuses, (QStringList{NetStrings::NetText(132), NetStrings::NetText(134)}));
    QVERIFY(!client.session->Status().InternetGame);
    QVERIFY(client.connection->Processor() == nullptr);
    QCOMPARE(client.view.menus, (std::vector<bool>{false, true}));
    QCOMPARE(client.newGameEnabled, std::optional<bool>(true));
  }

  // Without an address and without the IP service the user is asked,
  // offered the latest hosts; giving up starts nothing.
  void joinAsksForTheAddress() {
    Program client(Folder("client"), QStringLiteral("Bob"));
    client.options.AddHostAddress(QStringLiteral("192.0.2.7"));
    client.connection->Join();
    QCOMPARE(client.offered.size(), std::size_t{1});
    QCOMPARE(client.offered[0].value(0), QStringLiteral("192.0.2.7"));
    QVERIFY(client.statuses.isEmpty());
    QVERIFY(client.view.menus.empty());
    QVERIFY(!client.session->Status().InternetGame);
    QVERIFY(client.connection->Processor() == nullptr);

    Program host(Folder("host"), QStringLiteral("Ana"));
    host.connection->StartAsHost();
    client.options.ServerPort = host.Port();
    client.answer = QStringLiteral(" 127.0.0.1 ");
    client.connection->Join();
    QCOMPARE(client.statuses.value(1), NetStrings::NetText(133));
    QCOMPARE(client.options.LatestHostAddresses(0), QStringLiteral("127.0.0.1"));
  }

  // A port that is taken: hosting fails with its message, and nothing of a
  // network game is left on.
  void hostOnATakenPort() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::Any));
    Program host(Folder("host"), QStringLiteral("Ana"));
    host.options.ServerPort = taken.serverPort();
    host.connection->StartAsHost();
    QCOMPARE(host.warnings, QStringList{NetStrings::NetText(128)});
    QVERIFY(host.statuses.isEmpty());
    QVERIFY(!host.session->Status().IsServer);
    QVERIFY(!host.session->Status().InternetGame);
    QVERIFY(host.connection->Processor() == nullptr);
    QVERIFY(host.view.menus.empty());
  }

  // The port and nickname of a start-up request hold for the run only:
  // released, the options have their own back, unless the user changed them
  // meanwhile.
  void startUpValuesHoldForTheRun() {
    Program host(Folder("host"), QStringLiteral("Ana"));
    host.options.ServerPort = 2375;
    NetworkConnection::Start request;
    request.port = closedPort();
    request.nickName = QStringLiteral("Zoe");
    host.connection->StartNetwork(request);
    QCOMPARE(host.ownName, QStringLiteral("Zoe"));
    QCOMPARE(host.options.NickName, QStringLiteral("Zoe"));
    QCOMPARE(int(host.Port()), int(*request.port));
    host.connection->Release();
    QCOMPARE(host.options.ServerPort, 2375);
    QCOMPARE(host.options.NickName, QStringLiteral("Ana"));

    Program other(Folder("other"), QStringLiteral("Ana"));
    other.options.ServerPort = 2375;
    other.connection->StartNetwork(request);
    other.options.NickName = QStringLiteral("Yves");
    other.connection->Release();
    QCOMPARE(other.options.ServerPort, 2375);
    QCOMPARE(other.options.NickName, QStringLiteral("Yves"));
  }

  // A socket error ends the network game and tells the user which
  // connection failed.
  void socketErrorEndsTheGame() {
    Program host(Folder("host"), QStringLiteral("Ana"));
    host.connection->StartAsHost();
    QVERIFY(host.connection->Processor() != nullptr);
    emit host.connection->Processor()->socketError(2, QStringLiteral("Network unreachable"),
                                                   QStringLiteral("WS(1)"));
    QCOMPARE(host.warnings, QStringList{HostJoin::CommunicationErrorText(
                                QStringLiteral("Network unreachable"), QStringLiteral("WS(1)"))});
    QVERIFY(!host.session->Status().InternetGame);
    QCOMPARE(host.view.menus, (std::vector<bool>{false, true}));
  }

  // Without a connection the address to tell others is the computer's (a
  // joined one's is its socket's, see hostAndJoin).
  void localAddressWithoutAConnection() {
    Program host(Folder("host"), QStringLiteral("Ana"));
    QCOMPARE(host.connection->LocalAddress(), HostJoin::LocalIpAddress());
  }
};

QTEST_GUILESS_MAIN(tst_NetworkConnection)
#include "tst_NetworkConnection.moc"
