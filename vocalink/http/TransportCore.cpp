#include "http/TransportCore.h"

#include "http/ProxyConfig.h"

namespace TransportCore {

namespace {

QString englishText(int id) {
  switch (id) {
  case 550: return QStringLiteral("Connecting to %1");
  case 552: return QStringLiteral("Request completed. Waiting for an answer");
  case 553: return QStringLiteral("Sending request");
  case 554: return QStringLiteral("Receiving response");
  case 555: return QStringLiteral("Redirecting");
  default: return {};
  }
}

} // namespace

QString StatusText(const TextLookup &lookup, int id, const QString &argument) {
  QString t = lookup ? lookup(id) : QString();
  if (t.isEmpty())
    t = englishText(id);
  return argument.isNull() ? t : t.replace(QStringLiteral("%1"), argument);
}

QString StalledText(const QString &host, const WinetConfig &config) {
  return QStringLiteral("No answer from %1 for %2 seconds")
      .arg(host)
      .arg(QString::number(config.timeoutMs / 1000.0));
}

QString DeadlineText(const QString &host, const WinetConfig &config) {
  return QStringLiteral("The answer from %1 did not arrive within %2 seconds")
      .arg(host)
      .arg(QString::number(config.deadlineMs() / 1000.0));
}

Timers::Timers(const WinetConfig &config, QObject *owner, std::function<void()> stalled,
               std::function<void()> deadline) {
  m_stall.setSingleShot(true);
  m_stall.setInterval(config.timeoutMs);
  QObject::connect(&m_stall, &QTimer::timeout, owner, std::move(stalled));
  m_deadline.setSingleShot(true);
  m_deadline.setInterval(config.deadlineMs());
  QObject::connect(&m_deadline, &QTimer::timeout, owner, std::move(deadline));
}

} // namespace TransportCore
