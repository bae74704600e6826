/*
 * Carries a DictSession over a QTcpSocket. start cancels any running request, parses the address,
 * checks the proxy setting and the longest command, starts the deadline and calls openConnection,
 * which connects to the proxy or the server. onConnected sends an HTTP CONNECT when a proxy is
 * used; onReadyRead collects the proxy's answer in m_tunnelBuffer and then feeds server bytes to
 * the session, and apply writes what the session returns, fails, or finishes and emits the answer.
 * fail, Cancel and a finished request all drop the socket, stop the timers, reset the session and
 * return to Idle, and m_requestNumber lets code after an emit notice that a receiver replaced the
 * request.
 */
#include "dictclient/clsDictClient.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include "dictclient/DictProtocol.h"
#include "http/HttpDecoding.h"
#include "http/HttpRequest.h"
#include "http/ProxyAddress.h"
#include "http/TransportCore.h"

namespace {

// The explicit length keeps bytes after an embedded NUL.
QString utf8(const std::string &bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The longest proxy answer to CONNECT that is waited for.
constexpr std::size_t kMaxProxyHeader = 65536;

} // namespace

// The timers call onStalled when the connection stalls and onDeadline when the whole request runs
// too long.
clsDictClient::clsDictClient(WinetConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)),
      m_timers(
          m_config, this, [this] { onStalled(); }, [this] { onDeadline(); }) {
  // The proxy setting is read as the HTTP client reads it; a setting that cannot be used
  // fails every request that would go through it.
  const ParsedProxyAddress proxy = ParseProxyAddress(m_config.proxy);
  if (proxy.Address) {
    m_proxyHost = proxy.Address->Host;
    m_proxyPort = proxy.Address->Port;
  }
  // An empty problem means the proxy setting can be used, or no proxy is set.
  m_proxyProblem = QString::fromStdString(proxy.Problem);
}

clsDictClient::~clsDictClient() {
  dropSocket();
}

void clsDictClient::SetTextLookup(TextLookup lookup) {
  m_texts = std::move(lookup);
}

QString clsDictClient::text(int id, const QString &argument) const {
  return TransportCore::StatusText(m_texts, id, argument);
}

void clsDictClient::Lookup(const std::string &address, const std::string &word) {
  start(address, DictSession::Request::Lookup, word);
}

void clsDictClient::ShowDatabases(const std::string &address) {
  start(address, DictSession::Request::Databases, {});
}

void clsDictClient::Cancel() {
  // Any code that saved the old number before an emit sees the change and stops.
  ++m_requestNumber;
  dropSocket();
  m_timers.Stop();
  m_session.reset();
  m_phase = Phase::Idle;
}

void clsDictClient::start(const std::string &address, DictSession::Request request,
                          const std::string &word) {
  // Cancel first keeps one request at a time; every early failure below still ends with exactly
  // one LookupFailed through fail.
  Cancel();
  const ParsedDictAddress parsed = parseDictAddress(address);
  if (!parsed.address) {
    fail(utf8(parsed.error));
    return;
  }
  m_address = *parsed.address;
  // A proxy setting that cannot be used matters only for hosts that would go through it.
  if (!m_proxyProblem.isEmpty() && !m_config.bypassesProxy(m_address.host)) {
    fail(m_proxyProblem);
    return;
  }
  m_session =
      std::make_unique<DictSession>(request, m_address.database, word, m_config.maxResponseBytes);
  // Refuses a word whose command would be too long before any connection is made.
  if (m_session->longestCommand() > DictProtocol::kMaxCommandLine) {
    fail(QStringLiteral("The word is too long for a DICT server"));
    return;
  }
  m_timers.StartDeadline();
  openConnection();
}

void clsDictClient::openConnection() {
  m_viaProxy = !m_proxyHost.empty() && !m_config.bypassesProxy(m_address.host);
  const std::string host = m_viaProxy ? m_proxyHost : m_address.host;
  const quint16 port = m_viaProxy ? m_proxyPort : m_address.port;
  const quint64 request = m_requestNumber;
  emit StatusChange(text(550, utf8(host)));
  // A StatusChange receiver runs during the emit and may call Cancel, Lookup or ShowDatabases.
  if (m_requestNumber != request || !m_session)
    return; // a receiver of the status abandoned or replaced the request

  m_socket = new QTcpSocket(this);
  // Proxies are this client's own business; Qt must not add one.
  m_socket->setProxy(QNetworkProxy::NoProxy);
  connect(m_socket, &QTcpSocket::connected, this, &clsDictClient::onConnected);
  connect(m_socket, &QTcpSocket::readyRead, this, &clsDictClient::onReadyRead);
  connect(m_socket, &QTcpSocket::disconnected, this, &clsDictClient::onDisconnected);
  // Any other socket error ends the request at once.
  connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The peer closing is handled by disconnected, which tells whether the
    // answer was whole.
    if (error == QAbstractSocket::RemoteHostClosedError)
      return;
    fail(m_socket->errorString());
  });
  m_phase = Phase::Connecting;
  m_timers.Alive();
  m_socket->connectToHost(QString::fromStdString(host), port);
}

void clsDictClient::onConnected() {
  m_timers.Alive();
  if (m_viaProxy) {
    m_phase = Phase::Tunnelling;
    m_tunnelBuffer.clear();
    // Asks the proxy for a tunnel to the DICT host's authority, with the proxy credentials from
    // the configuration.
    const std::string request = HttpRequest::buildConnect(
        m_address.authority(), m_config.proxyUserName, m_config.proxyPassword);
    m_socket->write(request.data(), qint64(request.size()));
  } else {
    // The server speaks first: the banner.
    m_phase = Phase::Exchanging;
  }
}

void clsDictClient::onReadyRead() {
  if (!m_socket)
    return;
  const QByteArray data = m_socket->readAll();
  if (data.isEmpty())
    return;
  m_timers.Alive();
  std::string_view bytes(data.constData(), std::size_t(data.size()));

  if (m_phase == Phase::Tunnelling) {
    m_tunnelBuffer.append(bytes);
    // The proxy's header ends at the first blank line; until then it is collected, up to
    // kMaxProxyHeader bytes.
    const std::size_t end = m_tunnelBuffer.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (m_tunnelBuffer.size() > kMaxProxyHeader)
        fail(QStringLiteral("The proxy sent an invalid answer"));
      return;
    }
    // The header keeps the "\r\n" of its last line but not the blank line.
    const std::string header = m_tunnelBuffer.substr(0, end + 2);
    const int status = HttpDecoding::statusCode(header);
    // Any status outside 200 to 299 is a refusal, reported with the proxy's status line.
    if (status < 200 || status > 299) {
      fail(QStringLiteral("The proxy refused the connection: ") +
           utf8(header.substr(0, header.find("\r\n"))));
      return;
    }
    // The server's banner may have come in the same packet as the proxy's
    // answer.
    const std::string rest = m_tunnelBuffer.substr(end + 4);
    m_tunnelBuffer.clear();
    m_phase = Phase::Exchanging;
    if (!rest.empty())
      apply(m_session->receive(rest));
    return;
  }
  if (m_phase != Phase::Exchanging || !m_session)
    return;
  // Same re-check as in openConnection, since the status emit may have replaced the request.
  const quint64 request = m_requestNumber;
  emit StatusChange(text(554));
  if (m_requestNumber != request || !m_session)
    return; // a receiver of the status abandoned or replaced the request
  apply(m_session->receive(bytes));
}

void clsDictClient::apply(const DictSession::Step &step) {
  if (!m_socket || !m_session)
    return;
  switch (step.state) {
  case DictSession::State::Running:
    // An empty send is normal: most replies only move the session on.
    if (!step.send.empty()) {
      m_socket->write(step.send.data(), qint64(step.send.size()));
      emit StatusChange(text(552));
    }
    return;
  case DictSession::State::Failed: fail(utf8(step.failure)); return;
  // The socket is detached first so its later disconnected signal no longer reaches
  // onDisconnected. QUIT goes out with a graceful close, and the socket deletes itself once
  // disconnected, or at once if it already is.
  case DictSession::State::Done: {
    // Say goodbye politely, but the answer does not wait for the server's 221.
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->write(step.send.data(), qint64(step.send.size()));
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
      socket->deleteLater();
    m_timers.Stop();
    m_phase = Phase::Idle;
    // Moving the session out leaves m_session empty while the answer stays alive through the emit,
    // even if a receiver starts a new request.
    const std::unique_ptr<DictSession> session = std::move(m_session);
    switch (session->request()) {
    case DictSession::Request::Lookup: emit AnswerReceived(session->answer()); break;
    case DictSession::Request::Databases: emit DatabasesReceived(session->databases()); break;
    }
    return;
  }
  }
}

void clsDictClient::onDisconnected() {
  if (!m_socket || !m_session)
    return;
  switch (m_phase) {
  case Phase::Exchanging:
    // Data can still be unread when the disconnect arrives, and it may complete the answer.
    if (m_socket->bytesAvailable() > 0)
      onReadyRead();
    // Reading may have finished or failed the request; closed is asked only if it is still
    // exchanging.
    if (m_socket && m_session && m_phase == Phase::Exchanging)
      apply(m_session->closed());
    break;
  case Phase::Connecting:
  case Phase::Tunnelling: fail(QStringLiteral("The server closed the connection")); break;
  case Phase::Idle: break;
  }
}

// Everything is reset before the emit so a receiver can start a new request from the signal.
void clsDictClient::fail(const QString &description) {
  dropSocket();
  m_timers.Stop();
  m_session.reset();
  m_phase = Phase::Idle;
  emit LookupFailed(description);
}

void clsDictClient::onStalled() {
  if (m_phase == Phase::Idle)
    return;
  // A stall names the host actually connected to, the proxy when one is used; the deadline below
  // always names the DICT host.
  fail(TransportCore::StalledText(utf8(m_viaProxy ? m_proxyHost : m_address.host), m_config));
}

void clsDictClient::onDeadline() {
  if (m_phase == Phase::Idle)
    return;
  fail(TransportCore::DeadlineText(utf8(m_address.host), m_config));
}

// Signals are cut before abort so aborting triggers no handler, and deleteLater defers deletion,
// as this may run inside one of the socket's own signals.
void clsDictClient::dropSocket() {
  if (!m_socket)
    return;
  QTcpSocket *socket = m_socket;
  m_socket = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}
