#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <deque>

class QTcpSocket;

// A DICT server on 127.0.0.1 that plays a script: it greets with the banner,
// keeps every command line it receives, and answers each with the next
// scripted reply. It can also stand in for an HTTP proxy first (it then takes
// a CONNECT request and answers it before the banner), stay silent, or, after
// the replies run out, keep sending text forever.
class ScriptedDictServer final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ScriptedDictServer)

public:
  explicit ScriptedDictServer(QObject *parent = nullptr);
  ~ScriptedDictServer() override;

  quint16 port() const { return m_server.serverPort(); }
  // "dict://127.0.0.1:<port>/<database>"
  std::string address(const char *database = "wn") const;

  // Empty: the server never says a word.
  QByteArray banner = "220 test.server <auth.mime> <1.2.3@test.server>\r\n";
  // Write every byte on its own.
  bool oneByte = false;
  // Stand in for a proxy: the connection starts with CONNECT, answered with
  // proxyAnswer (the banner goes in the same write when it is a 2xx).
  bool actAsProxy = false;
  QByteArray proxyAnswer = "HTTP/1.1 200 Connection established\r\n\r\n";
  // Once the scripted replies run out, send this line every few
  // milliseconds until the client goes away (empty: stay silent).
  QByteArray endlessLine;
  int endlessIntervalMs = 1;
  // Close the connection after the reply to this many commands (0: never).
  int closeAfterCommands = 0;

  void addReply(const QByteArray &reply) { m_replies.push_back(reply); }

  QByteArray proxyRequest;    // the CONNECT request as received
  QList<QByteArray> commands; // every command line, CR LF removed
  int connectionCount = 0;
  bool clientClosed = false;

private:
  void onNewConnection();
  void onReadyRead();
  void send(const QByteArray &bytes);
  void startEndless();

  QTcpServer m_server;
  QTcpSocket *m_client = nullptr;
  QByteArray m_pending;
  bool m_proxyDone = false;
  QTimer m_endless;
  std::deque<QByteArray> m_replies;
};
