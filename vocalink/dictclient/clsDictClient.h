#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictclient/DictAddress.h"
#include "dictclient/DictSession.h"
#include "dictd/DictEntry.h"
#include "http/ProxyConfig.h"
#include "http/TransportCore.h"

class QTcpSocket;

// The lookup tool's DICT protocol (RFC 2229) client. It asks the server of a
// "dict://host[:port]/database" address for a word's definitions and its
// "prefix" and "lev" matches, or for the list of its databases, over the
// program's own socket, directly or through the configured HTTP proxy by
// CONNECT. It shares the HTTP client's configuration: the Timeout stall
// limit, the whole-request deadline and the size bound. One request at a
// time; each ends with exactly one signal unless it is cancelled.
class clsDictClient final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsDictClient)

public:
  // Gives the interface text of an id (550 "Connecting to %1", 552, 554);
  // the default gives the English texts.
  using TextLookup = TransportCore::TextLookup;

  explicit clsDictClient(WinetConfig config = {}, QObject *parent = nullptr);
  ~clsDictClient() override;

  // Starts looking word (UTF-8) up at address and returns at once: the
  // outcome is AnswerReceived or LookupFailed. A running request is
  // abandoned without any signal.
  void Lookup(const std::string &address, const std::string &word);
  // Asks the server of address (its database part is not used) for its
  // databases: DatabasesReceived or LookupFailed.
  void ShowDatabases(const std::string &address);
  // Abandons the running request without any signal.
  void Cancel();
  bool Busy() const { return m_phase != Phase::Idle; }
  void SetTextLookup(TextLookup lookup);
  const WinetConfig &Config() const { return m_config; }

signals:
  void StatusChange(const QString &NewStatus);
  // Every definition of the word (none when the server has none) and the
  // prefix and Levenshtein matches, as the server gave them.
  void AnswerReceived(const DictAnswer &Answer);
  void DatabasesReceived(const std::vector<DictDatabase> &Databases);
  // The request failed: the server's status line (550 invalid database,
  // 530 access denied, 420 ...), or the connection problem (refused, time-out,
  // deadline, too large, cut short, bad address, proxy refusal).
  void LookupFailed(const QString &Desc);

private:
  enum class Phase { Idle, Connecting, Tunnelling, Exchanging };

  void start(const std::string &address, DictSession::Request request, const std::string &word);
  void openConnection();
  void apply(const DictSession::Step &step);
  void fail(const QString &description);
  void dropSocket();
  QString text(int id, const QString &argument = {}) const;

  void onConnected();
  void onReadyRead();
  void onDisconnected();
  void onStalled();
  void onDeadline();

  WinetConfig m_config;
  TextLookup m_texts;
  std::string m_proxyHost; // from m_config.proxy; empty: connect directly
  quint16 m_proxyPort = 0;
  QString m_proxyProblem; // why the proxy setting cannot be used
  QTcpSocket *m_socket = nullptr;
  TransportCore::Timers m_timers; // the deadline runs from the start to the end of the request
  Phase m_phase = Phase::Idle;
  bool m_viaProxy = false;
  DictAddress m_address;
  std::unique_ptr<DictSession> m_session;
  std::string m_tunnelBuffer;
  quint64 m_requestNumber = 0; // tells a request from the one that replaced it
};
