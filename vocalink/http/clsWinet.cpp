#include "http/clsWinet.h"

#include <QDate>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

#include "common/Cp1252Qt.h"
#include "http/AsciiText.h"
#include "http/CWinInet_URL.h"
#include "http/HttpDecoding.h"
#include "http/ProxyAddress.h"
#include "http/TransportCore.h"

namespace {

constexpr int kMaxRedirects = 20;

QString latin(const std::string &bytes) {
  return cp1252::toQString(bytes);
}

QString megabytes(std::size_t bytes) {
  return QString::number(bytes / (1024 * 1024));
}

} // namespace

clsWinet::clsWinet(WinetConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)),
      m_timers(
          m_config, this, [this] { onStalled(); }, [this] { onDeadline(); }),
      m_response(m_config.maxResponseBytes) {
  // The proxy setting is read as the DICT client reads it; a setting that cannot be used
  // fails every request that would go through it.
  const ParsedProxyAddress proxy = ParseProxyAddress(m_config.proxy);
  if (proxy.Address || !proxy.Problem.empty()) {
    if (proxy.Address) {
      ProxyServer = proxy.Address->Host;
      ProxyPort = proxy.Address->Port;
    }
    m_proxyProblem = QString::fromStdString(proxy.Problem);
    ProxyUserName = m_config.proxyUserName;
    ProxyPassword = m_config.proxyPassword;
    UseProxy = true;
  }

  if (!m_config.caFile.isEmpty()) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_config.caFile, QSsl::Pem);
    if (extra.isEmpty()) {
      qWarning("vocalink: no certificate could be read from %s", qPrintable(m_config.caFile));
    } else {
      m_trusted = QSslConfiguration::systemCaCertificates() + extra;
      m_extraTrust = true;
    }
  }
}

clsWinet::~clsWinet() {
  dropSocket();
}

void clsWinet::SetTextLookup(TextLookup lookup) {
  m_texts = std::move(lookup);
}

QString clsWinet::text(int id, const QString &argument) const {
  return TransportCore::StatusText(m_texts, id, argument);
}

void clsWinet::OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
                       const std::string &Cookie, const std::string &Post,
                       const std::string &sReferer) {
  const QDate today = QDate::currentDate();
  const std::string cookie =
      HttpRequest::applyCookieDate(Cookie, today.year(), today.month(), today.day());
  m_redirects = 0;
  m_timers.StartDeadline();
  startRequest(strURL1, strURL2, SendCookie || !cookie.empty(), cookie, Post, sReferer);
}

void clsWinet::Cancel() {
  dropSocket();
  m_timers.Stop();
  m_phase = Phase::Idle;
}

void clsWinet::startRequest(const std::string &url, const std::string &pendingUrl, bool sendCookie,
                            const std::string &cookie, const std::string &post,
                            const std::string &referer) {
  dropSocket();
  m_sendCookieFlag = sendCookie;
  m_cookieString = cookie;
  m_postBody = post;
  m_refererValue = referer;
  m_pendingUrl = pendingUrl;
  if (!resolveTarget(url))
    return;
  openConnection();
}

bool clsWinet::resolveTarget(const std::string &url) {
  m_response.reset();
  m_responseDone = false;
  m_cookiesTaken = false;
  // The base of a relative redirect is always the address just requested,
  // with or without a proxy.
  m_requestUrl = url;
  const HttpRequest::ParsedUrl parsed = HttpRequest::parseUrl(url);
  if (!parsed.target) {
    fail(QString::fromStdString(parsed.error));
    return false;
  }
  m_target = *parsed.target;
  Endpoint e;
  e.tls = m_target.tls;
  if (UseProxy && ProxyServer.empty() && !m_config.bypassesProxy(m_target.host)) {
    fail(m_proxyProblem);
    return false;
  }
  e.viaProxy = UseProxy && !ProxyServer.empty() && !m_config.bypassesProxy(m_target.host);
  if (e.viaProxy) {
    e.host = ProxyServer;
    e.port = ProxyPort > 0 ? ProxyPort : 80; // a proxy given without a port listens on 80
    if (e.tls)
      e.tunnel = m_target.host.find(':') != std::string::npos
                     ? "[" + m_target.host + "]:" + std::to_string(m_target.port)
                     : m_target.host + ":" + std::to_string(m_target.port);
  } else {
    e.host = m_target.host;
    e.port = m_target.port;
  }
  m_endpoint = e;
  emit StatusChange(text(550, latin(e.host)));
  return true;
}

void clsWinet::openConnection() {
  dropSocket();
  if (m_endpoint.tls && !QSslSocket::supportsSsl()) {
    fail(QStringLiteral("TLS is not available on this system"));
    return;
  }
  m_socket = new QSslSocket(this);
  // Proxies are this client's own business; Qt must not add one.
  m_socket->setProxy(QNetworkProxy::NoProxy);
  if (m_endpoint.tls) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (m_extraTrust)
      tls.setCaCertificates(m_trusted);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
    m_socket->setPeerVerifyName(QString::fromStdString(m_target.host));
  }
  connect(m_socket, &QSslSocket::connected, this, &clsWinet::onConnected);
  connect(m_socket, &QSslSocket::encrypted, this, &clsWinet::onEncrypted);
  connect(m_socket, &QSslSocket::readyRead, this, &clsWinet::onReadyRead);
  connect(m_socket, &QSslSocket::disconnected, this, &clsWinet::onDisconnected);
  connect(m_socket, &QSslSocket::bytesWritten, this, &clsWinet::onBytesWritten);
  connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The peer closing is the ordinary end of a response; disconnected follows.
    if (error == QAbstractSocket::RemoteHostClosedError)
      return;
    fail(m_socket->errorString());
  });
  connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
    // Certificate problems are never ignored: the request fails with them.
    QStringList texts;
    for (const QSslError &e : errors)
      texts << e.errorString();
    fail(QStringLiteral("TLS: ") + texts.join(QStringLiteral("; ")));
  });

  m_phase = Phase::Connecting;
  m_timers.Alive();
  const QString host = QString::fromStdString(m_endpoint.host);
  if (m_endpoint.tls && !m_endpoint.viaProxy)
    m_socket->connectToHostEncrypted(host, m_endpoint.port);
  else
    m_socket->connectToHost(host, m_endpoint.port);
}

void clsWinet::onConnected() {
  m_timers.Alive();
  if (m_endpoint.tls && m_endpoint.viaProxy) {
    m_phase = Phase::Tunnelling;
    m_tunnelBuffer.clear();
    const std::string connectRequest =
        HttpRequest::buildConnect(m_endpoint.tunnel, ProxyUserName, ProxyPassword);
    m_socket->write(connectRequest.data(), qint64(connectRequest.size()));
  } else if (m_endpoint.tls) {
    m_phase = Phase::Handshaking;
  } else {
    sendRequest();
  }
}

void clsWinet::onEncrypted() {
  m_timers.Alive();
  sendRequest();
}

void clsWinet::sendRequest() {
  const bool proxyForm = m_endpoint.viaProxy && !m_endpoint.tls;
  HttpRequest::RequestFields f;
  // A POST is never sent while a second address is pending: the cookie
  // request of a cookie-first exchange is a GET, the form goes second.
  f.post = m_pendingUrl.empty() && !m_postBody.empty();
  f.target = proxyForm ? m_target.absolute() : m_target.path;
  // Through a proxy too, Host names the server the request is for (RFC 9112
  // section 3.2): a proxy that routes by it must not be sent back to itself.
  f.host = m_target.authority;
  f.keepAlive = !m_pendingUrl.empty();
  f.sendCookie = m_sendCookieFlag;
  f.cookie = m_cookieString;
  f.referer = m_refererValue;
  f.userName = UserName;
  f.password = Password;
  if (proxyForm) {
    // Through a tunnel the proxy saw its credentials in CONNECT; the origin
    // server must not see them.
    f.proxyUserName = ProxyUserName;
    f.proxyPassword = ProxyPassword;
  }
  f.body = m_postBody;
  // The user's own setting wins over what the dictionary asks for.
  f.userAgent = m_config.userAgent.empty() ? UserAgent : m_config.userAgent;
  const std::string request = HttpRequest::buildRequest(f);
  m_response.reset();
  m_responseDone = false;
  m_cookiesTaken = false;
  m_phase = Phase::Exchanging;
  m_timers.Alive();
  m_socket->write(request.data(), qint64(request.size()));
}

void clsWinet::onBytesWritten() {
  if (m_phase != Phase::Exchanging || !m_socket)
    return;
  emit StatusChange(text(553));
  if (m_socket && m_socket->bytesToWrite() == 0)
    emit StatusChange(text(552));
}

void clsWinet::onReadyRead() {
  if (!m_socket)
    return;
  const QByteArray data = m_socket->readAll();
  if (data.isEmpty())
    return;
  m_timers.Alive();
  const std::string_view bytes(data.constData(), std::size_t(data.size()));

  if (m_phase == Phase::Tunnelling) {
    m_tunnelBuffer.append(bytes);
    const std::size_t end = m_tunnelBuffer.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (m_tunnelBuffer.size() > 65536)
        fail(QStringLiteral("The proxy sent an invalid answer"));
      return;
    }
    const std::string header = m_tunnelBuffer.substr(0, end + 2);
    const int status = HttpDecoding::statusCode(header);
    if (status < 200 || status > 299) {
      fail(QStringLiteral("The proxy refused the connection: ") +
           latin(header.substr(0, header.find("\r\n"))));
      if (const auto message = HttpRequest::authorizationMessage(status, header))
        emit AuthorizationWarning(QString::fromStdString(*message));
      return;
    }
    m_tunnelBuffer.clear();
    m_phase = Phase::Handshaking;
    m_socket->startClientEncryption();
    return;
  }
  if (m_phase != Phase::Exchanging)
    return;

  emit StatusChange(text(554));
  if (!m_socket)
    return; // a receiver of the status abandoned the request
  const HttpResponseParser::Progress progress = m_response.feed(bytes);
  switch (progress) {
  case HttpResponseParser::Progress::TooLarge:
    fail(QStringLiteral("The answer is larger than %1 MiB")
             .arg(megabytes(m_config.maxResponseBytes)));
    return;
  case HttpResponseParser::Progress::TooManyInterim:
    fail(QStringLiteral("The server sent more than %1 interim answers instead of the page")
             .arg(HttpResponseParser::kMaxInterimResponses));
    return;
  case HttpResponseParser::Progress::Malformed:
    fail(QString::fromStdString(m_response.malformation()));
    return;
  case HttpResponseParser::Progress::NeedMore:
  case HttpResponseParser::Progress::Complete: break;
  }
  if (m_response.headersParsed()) {
    if (!m_cookiesTaken) {
      m_cookiesTaken = true;
      for (const std::string &pair : m_response.cookies()) {
        if (!m_cookieString.empty())
          m_cookieString += "; ";
        m_cookieString += pair;
      }
    }
    if (const auto percent = m_response.progressPercent())
      emit UpdateProgress(*percent);
  }
  // A response whose framing says it is whole completes now: a server that
  // keeps the connection open for the follow-up sends no close.
  if (m_socket && m_phase == Phase::Exchanging &&
      progress == HttpResponseParser::Progress::Complete)
    complete(false);
}

void clsWinet::onDisconnected() {
  if (!m_socket)
    return;
  switch (m_phase) {
  case Phase::Exchanging:
    if (m_socket->bytesAvailable() > 0)
      onReadyRead();
    if (m_socket && m_phase == Phase::Exchanging)
      complete(true);
    break;
  case Phase::Connecting:
  case Phase::Tunnelling:
  case Phase::Handshaking: fail(QStringLiteral("The server closed the connection")); break;
  case Phase::Idle: break;
  }
}

void clsWinet::complete(bool byClose) {
  if (m_responseDone)
    return;
  if (byClose && m_response.received().empty()) {
    fail(QStringLiteral("The server closed the connection without answering"));
    return;
  }
  // A part of a response is not the page: delivering it would read as success.
  if (byClose) {
    switch (m_response.shortfall()) {
    case HttpResponseParser::Shortfall::None: break;
    case HttpResponseParser::Shortfall::Header:
      fail(QStringLiteral("The server closed the connection in the middle of the answer's header"));
      return;
    case HttpResponseParser::Shortfall::Body:
      fail(QStringLiteral("The server closed the connection after %1 of the %2 bytes of the answer")
               .arg(m_response.bodyReceived())
               .arg(*m_response.contentLength()));
      return;
    case HttpResponseParser::Shortfall::Chunks:
      fail(QStringLiteral("The server closed the connection before the last chunk of the answer"));
      return;
    }
  }
  const bool utf8Declared = m_response.utf8Declared();
  const bool reusable = !byClose && !m_response.connectionClose() && m_socket &&
                        m_socket->state() == QAbstractSocket::ConnectedState;
  const std::string response(m_response.response());
  const HttpDecoding::SplitResult parts = HttpDecoding::splitResponse(response);
  const std::string header(parts.header);
  int status = 0;
  std::string body;
  if (header.size() > 1) {
    status = HttpDecoding::statusCode(header);
    if (HttpRequest::isRedirect(status)) {
      followRedirect(header, reusable);
      return;
    }
    HttpDecoding::DecodeResult decoded =
        HttpDecoding::decodeBody(header, parts.body, m_config.maxResponseBytes);
    if (decoded.tooLarge) {
      fail(QStringLiteral("The answer is larger than %1 MiB")
               .arg(megabytes(m_config.maxResponseBytes)));
      return;
    }
    body = std::move(decoded.body);
  } else {
    body.assign(parts.body);
  }

  if (!m_pendingUrl.empty()) {
    // Cookie-first: the first answer only handed out cookies; the page
    // itself is asked for next, with them.
    const std::string next = m_pendingUrl;
    m_pendingUrl.clear();
    m_sendCookieFlag = true;
    continueOn(next, reusable);
  } else {
    m_sendCookieFlag = false;
    if (utf8Declared)
      body += HttpDecoding::kUtf8Marker;
    dropSocket();
    m_timers.Stop();
    m_phase = Phase::Idle;
    m_responseDone = true;
    m_cookieString.clear();
    m_lastStatus = status;
    emit DocumentReceived(body);
  }
  if (const auto message = HttpRequest::authorizationMessage(status, header))
    emit AuthorizationWarning(QString::fromStdString(*message));
}

void clsWinet::followRedirect(const std::string &header, bool connectionReusable) {
  const std::string location = HttpDecoding::headerValue(header, "Location");
  if (location.empty()) {
    fail(QStringLiteral("The server sent a redirect without a new address"));
    return;
  }
  if (++m_redirects > kMaxRedirects) {
    fail(QStringLiteral("Too many redirects"));
    return;
  }
  std::string base = m_requestUrl;
  if (!AsciiText::startsWithNoCase(base, "http://") &&
      !AsciiText::startsWithNoCase(base, "https://"))
    base = "http://" + base;
  const std::string target = CWinInet_URL::CombineUrl(base, location, CWinInet_URL::kNoEncode);
  if (target.empty()) {
    fail(QStringLiteral("The server redirected to an invalid address"));
    return;
  }
  emit StatusChange(text(555));
  if (!m_pendingUrl.empty()) {
    // The pending page, the cookies collected so far and a form for the
    // page all go along, whether or not the connection can be kept.
    continueOn(target, connectionReusable);
  } else {
    // The redirected request is a GET without a referer; the cookies go
    // along as they are (their date placeholders were filled already).
    const std::string cookie = m_cookieString;
    startRequest(target, {}, m_sendCookieFlag || !cookie.empty(), cookie, {}, {});
  }
}

void clsWinet::continueOn(const std::string &url, bool connectionReusable) {
  const Endpoint previous = m_endpoint;
  if (!resolveTarget(url))
    return;
  // Another scheme, host or port always gets a connection of its own.
  if (connectionReusable && m_socket && previous == m_endpoint &&
      m_socket->state() == QAbstractSocket::ConnectedState)
    sendRequest();
  else
    openConnection();
}

void clsWinet::fail(const QString &description) {
  dropSocket();
  m_timers.Stop();
  m_phase = Phase::Idle;
  m_responseDone = true;
  emit ConnectionError(description);
}

void clsWinet::onStalled() {
  if (m_phase == Phase::Idle)
    return;
  fail(TransportCore::StalledText(latin(m_endpoint.host), m_config));
}

void clsWinet::onDeadline() {
  if (m_phase == Phase::Idle)
    return;
  fail(TransportCore::DeadlineText(latin(m_endpoint.host), m_config));
}

void clsWinet::dropSocket() {
  if (!m_socket)
    return;
  QSslSocket *socket = m_socket;
  m_socket = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}
