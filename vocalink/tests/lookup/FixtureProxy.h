#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include "http/ProxyConfig.h"

// A web proxy on 127.0.0.1 for the lookup tests: the HTTP client is pointed at it as its
// http_proxy, and it answers every request from fixture pages chosen by the address (without
// "http://") and, for a form post, the body. A route's pages are served in turn, the last one
// for every further request; an address without a route gets a 404. Every request is kept.
class FixtureProxy {
public:
  struct Request {
    QByteArray method;
    QByteArray url; // address without the scheme
    QByteArray head;
    QByteArray body;
    int connection = 0;

    QByteArray header(const QByteArray &name) const {
      for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
          return line.mid(name.size() + 1).trimmed();
      return {};
    }
  };

  FixtureProxy() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
  }

  quint16 port() const { return m_server.serverPort(); }
  QString proxyVariable() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

  // What the HTTP client reads from an http_proxy of this value (this proxy's by default),
  // with a deadline of five seconds.
  static WinetConfig ClientConfig(const QString &proxy) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("http_proxy"), proxy);
    WinetConfig config = ProxyConfig::load({}, environment);
    config.timeoutMs = 5000;
    return config;
  }
  WinetConfig clientConfig() const { return ClientConfig(proxyVariable()); }

  // The addresses asked so far, in order.
  QByteArrayList urls() const {
    QByteArrayList out;
    for (const Request &r : requests)
      out << r.url;
    return out;
  }

  // Pages (file names in the fixture folder) for an address, or an address and a form body.
  void route(const QByteArray &url, const QStringList &files, const QByteArray &body = {}) {
    m_routes[key(url, body)] = files;
  }

  // Answers an address with exactly these bytes and closes the connection: a response that
  // breaks off.
  void breakOff(const QByteArray &url, const QByteArray &bytes) { m_brokenOff[url] = bytes; }

  // Answers an address with this status line ("302 Found") and extra header lines (each
  // ending in CR LF), the page being the route's as before: a redirect, or a page that comes
  // with an error status.
  void status(const QByteArray &url, const QByteArray &statusLine, const QByteArray &headers = {}) {
    m_statuses[url] = {statusLine, headers};
  }

  QList<Request> requests;

private:
  static QByteArray key(const QByteArray &url, const QByteArray &body) {
    return body.isEmpty() ? url : url + '|' + body;
  }

  void accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
      socket->setParent(&m_server);
      const int number = ++m_connections;
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, number] {
        buffer->append(socket->readAll());
        serve(socket, *buffer, number);
      });
    }
  }

  void serve(QTcpSocket *socket, QByteArray &buffer, int number) {
    for (;;) {
      const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
      if (headEnd < 0)
        return;
      Request r;
      r.head = buffer.left(headEnd);
      const qsizetype length = r.header("Content-Length").toLongLong();
      if (buffer.size() < headEnd + 4 + length)
        return;
      r.body = buffer.mid(headEnd + 4, length);
      buffer.remove(0, headEnd + 4 + length);
      const QList<QByteArray> requestLine = r.head.left(r.head.indexOf("\r\n")).split(' ');
      r.method = requestLine.value(0);
      r.url = requestLine.value(1);
      if (r.url.startsWith("http://"))
        r.url = r.url.mid(7);
      r.connection = number;
      requests << r;

      if (m_brokenOff.contains(r.url)) {
        socket->write(m_brokenOff.value(r.url));
        socket->disconnectFromHost();
        return;
      }
      QByteArray status = "200 OK";
      QByteArray page = "<html><body>no such page</body></html>";
      const QByteArray k = key(r.url, r.method == "POST" ? r.body : QByteArray());
      if (QStringList *files = m_routes.contains(k) ? &m_routes[k] : nullptr) {
        const QString name = files->size() > 1 ? files->takeFirst() : files->first();
        QFile file(QStringLiteral(TEST_DATA_DIR "/") + name);
        if (file.open(QIODevice::ReadOnly))
          page = file.readAll();
      } else {
        status = "404 Not Found";
      }
      QByteArray extraHeaders;
      if (m_statuses.contains(r.url)) {
        status = m_statuses.value(r.url).first;
        extraHeaders = m_statuses.value(r.url).second;
      }
      socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=windows-1252\r\n" +
                    extraHeaders + "Set-Cookie: session=s" + QByteArray::number(requests.size()) +
                    "; path=/\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" +
                    page);
    }
  }

  QTcpServer m_server;
  QMap<QByteArray, QStringList> m_routes;
  QMap<QByteArray, QByteArray> m_brokenOff;
  QMap<QByteArray, QPair<QByteArray, QByteArray>> m_statuses;
  int m_connections = 0;
};
