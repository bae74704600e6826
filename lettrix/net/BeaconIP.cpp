/*
 * Talks to the address-publishing service over one TCP socket: a host connects to the publish
 * endpoint and sends its account, and a joining player sends a lookup request to the web host and
 * waits for the page. ConnectTo and FetchBeaconIP wait in local event loops that end on success,
 * on a timeout or on the exiting check. Arriving bytes collect in m_reply through OnDataArrival;
 * when a lookup's connection closes, OnClose turns the reply into m_address, which ends the fetch
 * wait. m_exchange records which exchange is running, so a close after a publish or an abandoned
 * lookup parses nothing.
 */
#include "net/BeaconIP.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "net/BeaconProtocol.h"
#include "net/NetStrings.h"

namespace {

const QString kSection = QStringLiteral("Options");
// A lookup page is a few hundred bytes; a service sending far more is cut
// off rather than allowed to fill the memory.
constexpr std::size_t kMaxReply = 1 << 20;
// String ids.
constexpr int kInvalidAccount = 148;
constexpr int kResolving = 149;
constexpr int kServiceDown = 90;

// Reads a port value; text that is not a number from 1 to 65535 gives the fallback: " 8080 " gives
// 8080, while "0" or "70000" gives the fallback.
std::uint16_t portValue(const SettingsStore &store, const QString &name, std::uint16_t fallback) {
  bool ok = false;
  const int value = store.value(kSection, name).trimmed().toInt(&ok);
  return ok && value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
}

} // namespace

QUrl BeaconService::SignUpUrl() const {
  if (WebHost.trimmed().isEmpty())
    return {};
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(WebHost.trimmed());
  // The port is written only when it differs from the default web port, so the usual case gives a
  // URL without one.
  if (WebPort != BeaconProtocol::kWebPort)
    url.setPort(WebPort);
  url.setPath(QStringLiteral("/board/member.php"));
  return url.isValid() ? url : QUrl();
}

BeaconService BeaconService::FromSettings(const SettingsStore &store) {
  BeaconService service;
  service.PublishHost = store.value(kSection, QStringLiteral("BeaconIPServer")).trimmed();
  service.WebHost = store.value(kSection, QStringLiteral("BeaconIPWebServer")).trimmed();
  service.PublishPort =
      portValue(store, QStringLiteral("BeaconIPPublishPort"), BeaconProtocol::kPublishPort);
  service.WebPort = portValue(store, QStringLiteral("BeaconIPWebPort"), BeaconProtocol::kWebPort);
  return service;
}

clsBeaconIP::clsBeaconIP(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this)) {
  m_socket->setObjectName(QStringLiteral("WSCtrl"));
  connect(m_socket, &QTcpSocket::readyRead, this, &clsBeaconIP::OnDataArrival);
  connect(m_socket, &QTcpSocket::disconnected, this, &clsBeaconIP::OnClose);
  connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A reset in the middle of a lookup ends it like a close; the remote
    // close itself is followed by the disconnected signal.
    if (error != QAbstractSocket::RemoteHostClosedError &&
        m_socket->state() != QAbstractSocket::ConnectedState)
      OnClose();
  });
}

clsBeaconIP::~clsBeaconIP() = default;

void clsBeaconIP::Tell(const QString &text) const {
  if (m_message)
    m_message(text);
}

bool clsBeaconIP::ConnectTo(const QString &host, std::uint16_t port) {
  // Cleared first, so any close of the previous connection is handled as no exchange.
  m_exchange = Exchange::None;
  m_socket->abort();
  m_socket->connectToHost(host.trimmed(), port);
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(50);
  // Checks the exiting flag every 50 ms, since nothing else would wake the loop when the program
  // starts to exit.
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (Exiting())
      loop.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  connect(m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  // The loop runs only while the connection is still in progress; a connect that has already
  // succeeded or failed skips it.
  if (m_socket->state() != QAbstractSocket::ConnectedState &&
      m_socket->state() != QAbstractSocket::UnconnectedState && !Exiting()) {
    poll.start();
    timeout.start(m_connectTimeoutMs);
    loop.exec();
  }
  if (m_socket->state() == QAbstractSocket::ConnectedState)
    return true;
  // A failure, a timeout or an exit always leaves the socket aborted.
  m_socket->abort();
  return false;
}

bool clsBeaconIP::PublishBeaconIP(const QString &user, const QString &password) {
  m_reply.clear();
  m_address.clear();
  if (!ConnectTo(m_service.PublishHost, m_service.PublishPort)) {
    if (!Exiting())
      Tell(NetStrings::NetText(kServiceDown));
    return false;
  }
  // Set only once the connection stands, so the failure path leaves the exchange as None.
  m_exchange = Exchange::Publish;
  const std::string request =
      BeaconProtocol::PublishRequest(cp1252::fromQString(user), cp1252::fromQString(password));
  m_socket->write(request.data(), static_cast<qint64>(request.size()));
  return true;
}

QString clsBeaconIP::FetchBeaconIP(const QString &user, const QString &password) {
  if (m_status)
    m_status(NetStrings::NetText(kResolving));
  m_reply.clear();
  m_address.clear();
  if (!ConnectTo(m_service.WebHost, m_service.WebPort)) {
    if (!Exiting())
      Tell(NetStrings::NetText(kServiceDown));
    return {};
  }
  m_exchange = Exchange::Lookup;
  const std::string request = BeaconProtocol::LookupRequest(
      cp1252::fromQString(user), cp1252::fromQString(password),
      cp1252::fromQString(m_service.WebHost.trimmed()), m_service.WebPort);
  m_socket->write(request.data(), static_cast<qint64>(request.size()));

  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  // Polled every 20 ms: OnClose fills m_address when the service closes the lookup connection.
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!m_address.isEmpty() || Exiting())
      loop.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (m_address.isEmpty() && !Exiting()) {
    poll.start();
    timeout.start(m_replyTimeoutMs);
    loop.exec();
  }
  if (m_address.isEmpty()) {
    // No answer in time: the join asks for the address instead.
    m_exchange = Exchange::None;
    m_socket->abort();
    m_reply.clear();
  }
  return m_address;
}

void clsBeaconIP::OnDataArrival() {
  const QByteArray arrived = m_socket->readAll();
  const std::string_view data(arrived.constData(), static_cast<std::size_t>(arrived.size()));
  // A failure reply tells the user and is not stored; once the stored reply counts as accepted,
  // later data is ignored.
  if (BeaconProtocol::IsFailureReply(data)) {
    Tell(NetStrings::NetText(kInvalidAccount));
    return;
  }
  if (BeaconProtocol::IsAcceptedReply(m_reply))
    return;
  // Appends only as much as keeps m_reply within kMaxReply; the min keeps the subtraction from
  // going below zero when the reply is already full.
  m_reply.append(data.substr(0, kMaxReply - std::min(kMaxReply, m_reply.size())));
}

void clsBeaconIP::OnClose() {
  // Bytes still waiting are read first, so the last chunk counts in the parse.
  if (m_socket->bytesAvailable() > 0)
    OnDataArrival();
  const Exchange exchange = m_exchange;
  // Reset before close, so a second OnClose that the close may trigger finds None and returns.
  m_exchange = Exchange::None;
  m_socket->close();
  switch (exchange) {
  case Exchange::None:
  case Exchange::Publish: return;
  case Exchange::Lookup: break;
  }
  // An address already found is kept.
  if (m_address.isEmpty())
    m_address = cp1252::toQString(BeaconProtocol::AddressFromReply(m_reply));
  m_reply.clear();
}
