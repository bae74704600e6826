#pragma once

#include <QString>

// Small helpers of the hosting and joining commands.
namespace HostJoin {

// The address other players use to reach this computer: the first IPv4
// address of an interface that is up and not the loopback, else 127.0.0.1.
QString LocalIpAddress();

// The message box text of a socket error during a network game.
QString CommunicationErrorText(const QString &description, const QString &source);

} // namespace HostJoin
