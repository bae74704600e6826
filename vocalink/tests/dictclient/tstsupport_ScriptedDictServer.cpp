/*
 * Implements the scripted DICT server: a loopback QTcpServer accepts connections, and each new one
 * replaces the current client and resets the pending buffer and proxy state. Incoming bytes
 * collect in m_pending. Until the proxy handshake ends, only a CONNECT request ending in a blank
 * line is taken. After that, each CR LF line becomes a command answered by the next queued reply.
 * Once the replies run out, a timer repeats endlessLine until the client goes away.
 */
#include "tstsupport_ScriptedDictServer.h"

#include <QHostAddress>
#include <QTcpSocket>

ScriptedDictServer::ScriptedDictServer(QObject *parent) : QObject(parent) {
  // Port 0 lets the system pick a free port, which port() then reports.
  m_server.listen(QHostAddress::LocalHost, 0);
  connect(&m_server, &QTcpServer::newConnection, this, &ScriptedDictServer::onNewConnection);
  connect(&m_endless, &QTimer::timeout, this, [this] {
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState)
      m_client->write(endlessLine);
    else
      m_endless.stop();
  });
}

ScriptedDictServer::~ScriptedDictServer() {
  m_endless.stop();
  if (m_client)
    m_client->disconnect(this);
}

std::string ScriptedDictServer::address(const char *database) const {
  return "dict://127.0.0.1:" + std::to_string(port()) + "/" + database;
}

void ScriptedDictServer::onNewConnection() {
  QTcpSocket *socket = m_server.nextPendingConnection();
  if (!socket)
    return;
  ++connectionCount;
  m_client = socket;
  m_pending.clear();
  // Without proxy mode the handshake counts as done at once, so the banner goes out on connect.
  m_proxyDone = !actAsProxy;
  connect(socket, &QTcpSocket::readyRead, this, &ScriptedDictServer::onReadyRead);
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    clientClosed = true;
    if (socket == m_client)
      m_endless.stop();
  });
  if (m_proxyDone && !banner.isEmpty())
    send(banner);
}

void ScriptedDictServer::send(const QByteArray &bytes) {
  if (!m_client)
    return;
  if (!oneByte) {
    m_client->write(bytes);
    return;
  }
  // In oneByte mode each byte is flushed separately, and writing stops as soon as the peer is no
  // longer connected.
  for (char c : bytes) {
    if (m_client->state() != QAbstractSocket::ConnectedState)
      return;
    m_client->write(&c, 1);
    m_client->flush();
  }
}

void ScriptedDictServer::startEndless() {
  if (endlessLine.isEmpty())
    return;
  m_endless.start(endlessIntervalMs);
}

void ScriptedDictServer::onReadyRead() {
  if (!m_client)
    return;
  m_pending += m_client->readAll();
  if (!m_proxyDone) {
    const qsizetype end = m_pending.indexOf("\r\n\r\n");
    if (end < 0)
      return;
    proxyRequest = m_pending.left(end + 4);
    m_pending.remove(0, end + 4);
    m_proxyDone = true;
    // Any 2xx status line, e.g. "HTTP/1.1 200 ...", counts as accepted. The banner then follows in
    // the same write.
    const bool accepted = proxyAnswer.startsWith("HTTP/1.1 2");
    send(accepted ? proxyAnswer + banner : proxyAnswer);
    if (!accepted)
      m_client->disconnectFromHost();
    return;
  }
  for (;;) {
    const qsizetype end = m_pending.indexOf("\r\n");
    if (end < 0)
      return;
    commands << m_pending.left(end);
    m_pending.remove(0, end + 2);
    if (commands.last() == "QUIT") {
      send("221 bye\r\n");
      m_client->disconnectFromHost();
      return;
    }
    if (!m_replies.empty()) {
      send(m_replies.front());
      m_replies.pop_front();
      if (m_replies.empty())
        startEndless();
    } else {
      startEndless();
    }
    // This is checked after replying, so with closeAfterCommands 2 the second command line
    // received is still answered before the close.
    if (closeAfterCommands > 0 && commands.size() >= closeAfterCommands) {
      m_client->disconnectFromHost();
      return;
    }
  }
}
