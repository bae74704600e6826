/*
 * Picks a local IPv4 address for other players and formats the socket error text.
 */
#include "net/HostJoin.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace HostJoin {

QString LocalIpAddress() {
  const auto interfaces = QNetworkInterface::allInterfaces();
  // Interfaces are taken in the order Qt lists them, and the first IPv4 entry of the first
  // interface that is up and not loopback wins; IPv6 entries are passed over.
  for (const QNetworkInterface &interface : interfaces) {
    const auto flags = interface.flags();
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
        return entry.ip().toString();
    }
  }
  return QStringLiteral("127.0.0.1");
}

QString CommunicationErrorText(const QString &description, const QString &source) {
  return QStringLiteral("Communication error: ") + description + QLatin1Char('\n') +
         QStringLiteral(" Source: ") + source;
}

} // namespace HostJoin
