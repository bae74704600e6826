#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <deque>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 that plays a script: every request that
// arrives is kept byte for byte, and answered with the next scripted reply,
// whole, one byte per write, or in pieces with pauses in between.
class ScriptedServer final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ScriptedServer)

public:
  struct Piece {
    QByteArray bytes;
    int delayMs = 0; // pause before these bytes are written
  };
  struct Reply {
    QList<Piece> pieces;
    bool close = true;    // close the connection once written
    bool silent = false;  // never answer, never close
    bool oneByte = false; // write every byte on its own
  };

  static Reply whole(const QByteArray &bytes, bool close = true) {
    return {{{bytes, 0}}, close, false, false};
  }
  static Reply bytewise(const QByteArray &bytes, bool close = true) {
    return {{{bytes, 0}}, close, false, true};
  }

  explicit ScriptedServer(QObject *parent = nullptr);
  ~ScriptedServer() override;

  quint16 port() const { return m_server.serverPort(); }
  QByteArray base() const; // "127.0.0.1:<port>"
  void addReply(const Reply &reply) { m_replies.push_back(reply); }

  QList<QByteArray> requests; // as received
  QList<int> connectionOf;    // 1-based number of the connection each came on
  int connectionCount = 0;

signals:
  void requestReceived();

private:
  void onNewConnection();
  void onReadyRead(QTcpSocket *socket);
  void play(QTcpSocket *socket, const Reply &reply);

  QTcpServer m_server;
  std::deque<Reply> m_replies;
};
