/*
 * Runs the host and join steps of a network game, owning the message processor link and the IP
 * service client. Each step reports to the NetworkRound given by Attach, which must come before
 * any command, and to the View callbacks, each checked for emptiness before use. Steps that wait
 * with events running check a QPointer and the released flag before going on. StartNetwork can
 * swap in a port and nickname for one run, which Release gives back.
 */
#include "net/NetworkConnection.h"

#include <QHostAddress>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "common/Cp1252Qt.h"
#include "game/session/NetworkRound.h"
#include "net/BeaconIP.h"
#include "net/HostJoin.h"
#include "net/MsgProcessorLink.h"
#include "net/NetStrings.h"
#include "net/clsMsgProcessor.h"
#include "options/clsGameOptions.h"

// m_setup is declared before m_options, so the reference is taken from the moved-in setup; options
// must not be null.
NetworkConnection::NetworkConnection(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_options(*m_setup.options),
      m_link(std::make_unique<MsgProcessorLink>()) {
  m_link->SetExitingCheck(m_setup.exiting);
  m_link->SetSocketErrorHandler([this](const QString &description, const QString &source) {
    OnSocketError(description, source);
  });
  // Parented to this, so Qt deletes the client together with the connection.
  m_beacon = new clsBeaconIP(this);
  m_beacon->SetExitingCheck(m_setup.exiting);
  // Replies of the service may still arrive while the program closes.
  m_beacon->SetMessageSink([this](const QString &text) {
    if (!Released() && m_setup.view.warning)
      m_setup.view.warning(text);
  });
  m_beacon->SetStatusSink([this](const QString &text) {
    if (!Released() && m_setup.view.status)
      m_setup.view.status(text);
  });
}

NetworkConnection::~NetworkConnection() = default;

GameLink &NetworkConnection::Link() {
  return *m_link;
}

void NetworkConnection::Attach(clsICallBackForm &callBack, clsPlayerList &players,
                               NetworkRound &round) {
  m_link->Attach(callBack, players);
  m_round = &round;
}

clsMsgProcessor *NetworkConnection::Processor() const {
  return m_link->Processor();
}

void NetworkConnection::Release() {
  // Set first, so the service sinks and any step still waiting stop acting.
  m_released = true;
  m_link->Close();
  // Values given for this run only are not saved, unless the user has
  // changed them since.
  if (m_runServerPort && m_savedServerPort && m_options.ServerPort == *m_runServerPort)
    m_options.ServerPort = *m_savedServerPort;
  // As with the port: a run nickname "Bo" replacing a saved "Al" becomes "Al" again only if the
  // option still reads "Bo"; a run port 5000 over 4000 likewise returns to 4000, but a 6000 the
  // user chose stays.
  if (m_runNickName && m_savedNickName && m_options.NickName == *m_runNickName)
    m_options.NickName = *m_savedNickName;
}

bool NetworkConnection::UsesBeaconIP() {
  if (!m_options.UseBeaconIP)
    return false;
  // Without the service's host names the option cannot be changed in the
  // options dialog; a value left on from before must not lock hosting out.
  const BeaconService service = BeaconService::FromSettings(m_options.Store());
  if (!service.Configured())
    return false;
  m_beacon->SetService(service);
  return true;
}

void NetworkConnection::StartAsHost() {
  // Publishing the address through the IP service comes first when it is
  // used; without it the players are told the address by other means.
  if (UsesBeaconIP()) {
    // The publish call waits with events running, and self goes null if the connection is
    // destroyed meanwhile. A failed publish stops hosting before anything has started.
    const QPointer<NetworkConnection> self(this);
    const bool published = m_beacon->PublishBeaconIP(m_options.BeaconIPUser, m_options.BeaconIPPwd);
    if (!self || Released() || !published)
      return;
  }
  m_round->BeginHosting();
  // The option is an int; values out of range are clamped, a negative one to 0.
  const auto port = static_cast<quint16>(std::clamp(m_options.ServerPort, 0, 65535));
  // A listening failure undoes hosting through the round and shows text 128.
  if (!m_link->Processor()->InitListen(port, cp1252::fromQString(m_options.NickName))) {
    m_round->HostingFailed();
    if (m_setup.view.warning)
      m_setup.view.warning(NetStrings::NetText(128));
    return;
  }
  m_round->Listening();
  if (m_setup.view.newGameEnabled)
    m_setup.view.newGameEnabled(false);
  if (m_setup.view.status)
    m_setup.view.status(NetStrings::NetText(127));
  m_round->ResetPlayersToSelf();
}

void NetworkConnection::Join(const std::optional<QString> &address) {
  QString host;
  if (address) {
    // An address given on the command line is the user's own choice.
    host = *address;
  } else {
    if (UsesBeaconIP()) {
      const QPointer<NetworkConnection> self(this);
      host = m_beacon->FetchBeaconIP(m_options.BeaconIPUser, m_options.BeaconIPPwd);
      if (!self || Released())
        return;
    }
    // An unreachable service answers nothing: the user types the address.
    if (host.isEmpty()) {
      QStringList latest;
      for (int i = 0; i < clsGameOptions::kHostAddressCount; ++i)
        latest << m_options.LatestHostAddresses(i);
      const QPointer<NetworkConnection> self(this);
      const std::optional<QString> asked =
          m_setup.view.askHostAddress ? m_setup.view.askHostAddress(latest) : std::nullopt;
      if (!self || Released() || !asked)
        return;
      host = *asked;
    }
  }
  // The trimmed host is stored among the latest addresses, and the connect below reads
  // LatestHostAddresses(0) rather than host itself.
  m_options.AddHostAddress(host.trimmed());
  m_round->BeginJoining();
  if (m_setup.view.newGameEnabled)
    m_setup.view.newGameEnabled(false);
  m_round->ResetPlayersToSelf();
  if (m_setup.view.status)
    m_setup.view.status(NetStrings::NetText(132));

  const QPointer<NetworkConnection> self(this);
  const auto port = static_cast<quint16>(std::clamp(m_options.ServerPort, 0, 65535));
  // Connect waits with events running; afterwards a null processor means the link was closed
  // meanwhile.
  const bool connected = m_link->Processor()->Connect(m_options.LatestHostAddresses(0), port,
                                                      cp1252::fromQString(m_options.NickName));
  // The program may have closed while the connection was being made.
  if (!self || Released() || m_link->Processor() == nullptr)
    return;
  if (connected) {
    if (m_setup.view.status)
      m_setup.view.status(NetStrings::NetText(133));
    m_round->Joined();
    return;
  }
  if (m_setup.view.status)
    m_setup.view.status(NetStrings::NetText(134));
  m_round->JoinFailed();
  // After a failed join, New is enabled again, undoing the step above.
  if (m_setup.view.newGameEnabled)
    m_setup.view.newGameEnabled(true);
}

void NetworkConnection::StartNetwork(const Start &request) {
  if (request.port) {
    // The old value is saved before being replaced, so Release can compare and restore it.
    m_savedServerPort = m_options.ServerPort;
    m_runServerPort = *request.port;
    m_options.ServerPort = *request.port;
  }
  if (request.nickName) {
    m_savedNickName = m_options.NickName;
    m_runNickName = *request.nickName;
    m_options.NickName = *request.nickName;
    if (m_setup.view.ownName)
      m_setup.view.ownName(*request.nickName);
  }
  switch (request.kind) {
  case Start::Kind::Host: StartAsHost(); return;
  case Start::Kind::Join: Join(request.address); return;
  }
}

QString NetworkConnection::LocalAddress() const {
  QString address;
  if (const clsMsgProcessor *processor = m_link->Processor()) {
    const QHostAddress local = processor->LocalAddress();
    if (!local.isNull())
      address = local.toString();
  }
  // Both no processor and a null local address fall back to the computer's own address.
  if (address.isEmpty())
    address = HostJoin::LocalIpAddress();
  return address;
}

void NetworkConnection::OnSocketError(const QString &description, const QString &source) {
  // The round is told first, so the game has reacted to the loss before the warning is read.
  m_round->ConnectionLost();
  if (m_setup.view.warning)
    m_setup.view.warning(HostJoin::CommunicationErrorText(description, source));
}
