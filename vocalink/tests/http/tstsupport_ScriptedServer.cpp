/*
 * Runs a loopback HTTP server for tests that answers from a queue of scripted replies. Each
 * accepted socket gets a number, and its byte stream is split into complete requests using the
 * blank line that ends the head and the Content-Length value. Each request is recorded with the
 * number of the connection it came on. It is then answered by the next queued reply, or by a 500
 * once the queue is empty. play writes a reply's pieces one timer turn at a time.
 */
#include "tstsupport_ScriptedServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

#include <memory>

ScriptedServer::ScriptedServer(QObject *parent) : QObject(parent) {
  // Port 0 lets the system choose a free port, which port() and base() then report.
  m_server.listen(QHostAddress::LocalHost, 0);
  connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onNewConnection);
}

ScriptedServer::~ScriptedServer() = default;

QByteArray ScriptedServer::base() const {
  return "127.0.0.1:" + QByteArray::number(port());
}

void ScriptedServer::onNewConnection() {
  while (QTcpSocket *socket = m_server.nextPendingConnection()) {
    socket->setParent(this);
    // Numbers start at 1; onReadyRead copies this into connectionOf for each request.
    socket->setProperty("number", ++connectionCount);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
  }
}

void ScriptedServer::onReadyRead(QTcpSocket *socket) {
  // Bytes of a request that is not yet complete wait on the socket's "buffer" property until more
  // data arrives.
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  for (;;) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
      break;
    qsizetype length = 0;
    for (const QByteArray &line : buffer.left(headEnd).split('\n'))
      if (line.toLower().startsWith("content-length:"))
        length = line.mid(15).trimmed().toLongLong();
    // If the head ends at 40 and the length is 12, the request needs 56 bytes before it is taken.
    if (buffer.size() < headEnd + 4 + length)
      break;
    requests << buffer.left(headEnd + 4 + length);
    connectionOf << socket->property("number").toInt();
    buffer.remove(0, headEnd + 4 + length);
    Reply reply;
    if (!m_replies.empty()) {
      reply = m_replies.front();
      m_replies.pop_front();
    } else {
      reply = whole("HTTP/1.1 500 Unscripted\r\nContent-Length: 0\r\n\r\n");
    }
    emit requestReceived();
    play(socket, reply);
  }
  socket->setProperty("buffer", buffer);
}

void ScriptedServer::play(QTcpSocket *socket, const Reply &reply) {
  if (reply.silent)
    return;
  QList<Piece> pieces;
  for (const Piece &p : reply.pieces) {
    if (!reply.oneByte) {
      pieces << p;
      continue;
    }
    for (qsizetype i = 0; i < p.bytes.size(); ++i)
      pieces << Piece{p.bytes.mid(i, 1), i == 0 ? p.delayMs : 1};
  }
  // Each piece goes out in its own event-loop turn, after its pause.
  auto queue = std::make_shared<QList<Piece>>(pieces);
  // step holds itself through a shared pointer so each timer can call it again; clearing it at the
  // end frees the lambda.
  auto step = std::make_shared<std::function<void()>>();
  QPointer<QTcpSocket> guard(socket);
  const bool close = reply.close;
  *step = [queue, step, guard, close] {
    if (!guard)
      return;
    if (queue->isEmpty()) {
      if (close)
        guard->disconnectFromHost();
      *step = nullptr; // break the cycle
      return;
    }
    const Piece piece = queue->takeFirst();
    guard->write(piece.bytes);
    guard->flush();
    // The pause before the next write is the following piece's delayMs.
    const int next = queue->isEmpty() ? 0 : queue->first().delayMs;
    QTimer::singleShot(next, guard, [step] {
      if (*step)
        (*step)();
    });
  };
  // The socket is the timer's context, so the timer is dropped if the socket is destroyed first.
  QTimer::singleShot(pieces.isEmpty() ? 0 : pieces.first().delayMs, socket, [step] {
    if (*step)
      (*step)();
  });
}
