#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "http/HttpRequest.h"
#include "http/HttpResponseParser.h"
#include "http/ProxyConfig.h"
#include "http/TransportCore.h"

class QSslSocket;

// The lookup tool's own HTTP/1.1 client. It opens one connection at a time
// (directly, through an HTTP proxy, or with TLS for "https://" addresses,
// tunnelled through the proxy with CONNECT), writes a request, follows
// redirects, can put a second request on the same connection after a first
// one that only hands out cookies, decodes the body and delivers it through
// DocumentReceived. Everything runs on the thread that owns the object,
// driven by socket signals; one request is in flight at a time.
class clsWinet final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsWinet)

public:
  // Gives the interface text of an id (550 "Connecting to %1", 552, 553,
  // 554, 555); the default gives the English texts.
  using TextLookup = TransportCore::TextLookup;

  explicit clsWinet(WinetConfig config = {}, QObject *parent = nullptr);
  ~clsWinet() override;

  // Starts a request and returns at once; the outcome comes through the
  // signals. strURL2, when not empty, is requested after strURL1 on the same
  // connection, strURL1's response only serving for its cookies. "YYYY",
  // "MM" and "DD" in Cookie become today's date; a non-empty Cookie is sent
  // whatever SendCookie says. A non-empty Post makes the (last) request a
  // form POST. A running request is abandoned without any signal.
  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post, const std::string &sReferer);

  // Abandons the running request without any signal.
  void Cancel();
  bool Busy() const { return m_phase != Phase::Idle; }
  // The status code of the answer last delivered by DocumentReceived (0 when
  // it had none to read).
  int LastStatus() const { return m_lastStatus; }
  void SetTextLookup(TextLookup lookup);
  const WinetConfig &Config() const { return m_config; }

signals:
  void StatusChange(const QString &NewStatus);
  void UpdateProgress(int Percent);
  // The request failed: the socket's or the TLS library's description, or
  // the client's own reason (time-out, deadline, response too large or cut
  // short, bad address).
  void ConnectionError(const QString &Desc);
  // The decoded page (Windows-1252 bytes as received), followed by the UTF-8
  // marker when the server declared UTF-8.
  void DocumentReceived(const std::string &Result);
  // A 401 or 407 answer: the message to show in a warning box titled
  // "Unauthorized request". It comes after DocumentReceived.
  void AuthorizationWarning(const QString &Message);

private:
  enum class Phase { Idle, Connecting, Tunnelling, Handshaking, Exchanging };

  struct Endpoint {
    bool viaProxy = false;
    bool tls = false;
    std::string host; // where the socket connects to
    quint16 port = 0;
    std::string tunnel; // CONNECT authority, for TLS through the proxy

    bool operator==(const Endpoint &) const = default;
  };

  void startRequest(const std::string &url, const std::string &pendingUrl, bool sendCookie,
                    const std::string &cookie, const std::string &post, const std::string &referer);
  bool resolveTarget(const std::string &url);
  void openConnection();
  void continueOn(const std::string &url, bool connectionReusable);
  void sendRequest();
  void complete(bool byClose);
  void followRedirect(const std::string &header, bool connectionReusable);
  void fail(const QString &description);
  void dropSocket();
  QString text(int id, const QString &argument = {}) const;

  void onConnected();
  void onEncrypted();
  void onReadyRead();
  void onDisconnected();
  void onBytesWritten();
  void onStalled();
  void onDeadline();

public:
  // Configuration the owner may read or set before a request, as the
  // client's public properties have always been.
  bool UseProxy = false;
  std::string UserName;
  std::string Password;
  quint16 ProxyPort = 0;
  std::string ProxyServer;
  std::string ProxyUserName;
  std::string ProxyPassword;
  // The User-Agent of the next requests (the selected dictionary's); empty:
  // the client's default. WinetConfig::userAgent overrides it.
  std::string UserAgent;

private:
  WinetConfig m_config;
  TransportCore::Timers m_timers; // the deadline runs from OpenURL to the end of the request
  QString m_proxyProblem; // why the proxy setting cannot be used (ProxyServer is then empty)
  TextLookup m_texts;
  QList<QSslCertificate> m_trusted; // system certificates plus the CaFile ones
  bool m_extraTrust = false;
  QSslSocket *m_socket = nullptr;
  Phase m_phase = Phase::Idle;
  Endpoint m_endpoint;
  HttpRequest::UrlTarget m_target;
  std::string m_requestUrl;
  std::string m_pendingUrl;
  bool m_sendCookieFlag = false;
  std::string m_cookieString;
  std::string m_postBody;
  std::string m_refererValue;
  HttpResponseParser m_response;
  bool m_responseDone = false;
  bool m_cookiesTaken = false;
  std::string m_tunnelBuffer;
  int m_redirects = 0;
  int m_lastStatus = 0;
};
