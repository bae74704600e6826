#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class GameLink;
class MsgProcessorLink;
class NetworkRound;
class clsBeaconIP;
class clsGameOptions;
class clsICallBackForm;
class clsMsgProcessor;
class clsPlayerList;

// The connection to the other players: hosting, joining, the IP publishing
// service, socket errors and the port and nickname given for one run. It
// makes the message processor (through its link, which the game session
// sends through) and tells the session's network round each step of the way;
// the round decides what the game and the menus do. What the user must see
// or answer goes through the View's functions, so the steps run without a
// window. Hosting and joining wait with the events running: the connection
// may be released, and even destroyed, while they wait.
class NetworkConnection final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(NetworkConnection)

public:
  // A network start asked for on the command line: the menu command it
  // stands for, with a port and a nickname that hold for this run only.
  struct Start {
    enum class Kind { Host, Join };
    Kind kind = Kind::Host;
    QString address; // Join: the host to connect to
    std::optional<std::int32_t> port;
    std::optional<QString> nickName;
  };

  // What the user sees and answers. Every function may be empty.
  struct View {
    // The status line.
    std::function<void(const QString &)> status;
    // A message the user reads before going on.
    std::function<void(const QString &)> warning;
    // The own player's name as shown, after a nickname for this run.
    std::function<void(const QString &)> ownName;
    // Whether New may be chosen while the connection is being made.
    std::function<void(bool)> newGameEnabled;
    // Asks for the host's address, offering the latest ones; nothing when
    // the user gives up.
    std::function<std::optional<QString>(const QStringList &)> askHostAddress;
  };

  struct Setup {
    // The options that name the port, the nickname, the service and the
    // latest hosts; must outlive the connection.
    clsGameOptions *options = nullptr;
    // Whether the program is exiting: every wait ends then.
    std::function<bool()> exiting;
    View view;
  };

  explicit NetworkConnection(Setup setup, QObject *parent = nullptr);
  ~NetworkConnection() override;

  // What the game session sends through.
  GameLink &Link();
  // Whom the message processor reports to, the players it numbers and the
  // round each connection step is told to; before any command.
  void Attach(clsICallBackForm &callBack, clsPlayerList &players, NetworkRound &round);

  // Start as host: publishes the address through the IP service when that
  // is used, then listens on the options' port.
  void StartAsHost();
  // Join with the address given, or the one the service or the user gives.
  void Join(const std::optional<QString> &address = std::nullopt);
  // Carries out a start-up request: its port and nickname for this run, then
  // hosting or joining.
  void StartNetwork(const Start &request);
  // The address to tell the other players: the connection's own, else the
  // computer's.
  QString LocalAddress() const;
  // Ends the connection for good (the program is closing) and gives the
  // options back the port and nickname they had before this run's.
  void Release();

  // The processor while a connection exists; null otherwise.
  clsMsgProcessor *Processor() const;
  // The client of the IP publishing service.
  clsBeaconIP &BeaconIP() const { return *m_beacon; }

private:
  // Whether the IP publishing service is to be used; if so, points the
  // client at the service the settings name.
  bool UsesBeaconIP();
  void OnSocketError(const QString &description, const QString &source);
  bool Released() const { return m_released; }

  Setup m_setup;
  clsGameOptions &m_options;
  std::unique_ptr<MsgProcessorLink> m_link;
  clsBeaconIP *m_beacon = nullptr;
  NetworkRound *m_round = nullptr;
  bool m_released = false;
  // Values of the options a start-up request replaced for this run only,
  // given back by Release.
  std::optional<std::int32_t> m_savedServerPort;
  std::optional<QString> m_savedNickName;
  std::optional<std::int32_t> m_runServerPort;
  std::optional<QString> m_runNickName;
};
