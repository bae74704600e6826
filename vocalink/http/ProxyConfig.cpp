#include "http/ProxyConfig.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ProgramFolders.h"
#include "http/IniText.h"

bool WinetConfig::bypassesProxy(const std::string &host) const {
  const QString h = QString::fromStdString(host).toLower();
  const QStringList entries =
      QString::fromStdString(noProxy).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString entry : entries) {
    entry = entry.trimmed().toLower();
    if (entry == QLatin1String("*"))
      return true;
    if (const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        colon > 0 && !entry.contains(QLatin1Char(']')) && entry.count(QLatin1Char(':')) == 1)
      entry.truncate(colon);
    while (entry.startsWith(QLatin1Char('.')) || entry.startsWith(QLatin1Char('*')))
      entry.remove(0, 1);
    if (entry.isEmpty())
      continue;
    if (h == entry || h.endsWith(QLatin1Char('.') + entry))
      return true;
  }
  return false;
}

int WinetConfig::deadlineMs() const {
  const long long ms = static_cast<long long>(std::max(timeoutMs, 1)) * kDeadlineFactor;
  return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

namespace ProxyConfig {

namespace {

struct EnvironmentProxy {
  std::string server; // host:port
  std::string userName;
  std::string password;
};

std::optional<std::string> readIniFile(const QString &path, const QString &key) {
  if (path.isEmpty())
    return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  // A configuration file has no business being large; read a bounded amount.
  const QByteArray text = file.read(1024 * 1024);
  return IniText::readValue(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())), "General",
      key.toStdString());
}

// http_proxy is "host:port", often written as "http://user:password@host:port/".
// Other schemes (socks5://, https://) are proxies this client cannot speak to.
std::optional<EnvironmentProxy> environmentProxy(const QProcessEnvironment &env) {
  QString value = env.value(QStringLiteral("http_proxy")).trimmed();
  if (value.isEmpty())
    value = env.value(QStringLiteral("HTTP_PROXY")).trimmed();
  if (value.isEmpty())
    return std::nullopt;
  if (value.contains(QStringLiteral("://"))) {
    if (!value.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
      return std::nullopt;
    value = value.mid(7);
  }
  EnvironmentProxy proxy;
  if (const qsizetype at = value.lastIndexOf(QLatin1Char('@')); at >= 0) {
    const QString userInfo = value.left(at);
    value = value.mid(at + 1);
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    proxy.userName = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8()).toStdString();
    if (colon >= 0)
      proxy.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8()).toStdString();
  }
  while (value.endsWith(QLatin1Char('/')))
    value.chop(1);
  if (value.isEmpty())
    return std::nullopt;
  proxy.server = value.toStdString();
  return proxy;
}

} // namespace

IniFiles defaultIniFiles() {
  return {ProgramFolders::programFolder() + QLatin1Char('/') + QLatin1String(kIniFileName),
          ProgramFolders::configHome() + QStringLiteral("/Vocalink/") +
              QLatin1String(kIniFileName)};
}

QString ReadIniValue(const QString &key, const IniFiles &files) {
  if (const auto user = readIniFile(files.userFile, key))
    return QString::fromStdString(*user);
  if (const auto program = readIniFile(files.programFile, key))
    return QString::fromStdString(*program);
  return {};
}

QString ReadRegistryValue(const QString &subkey, const QString &name,
                          const QProcessEnvironment &environment) {
  (void)subkey;
  const auto proxy = environmentProxy(environment);
  if (name == QLatin1String("ProxyServer"))
    return proxy ? QString::fromStdString(proxy->server) : QString();
  if (name == QLatin1String("ProxyEnable"))
    return proxy ? QStringLiteral("1") : QString();
  return {};
}

WinetConfig load(const IniFiles &files, const QProcessEnvironment &environment) {
  WinetConfig config;
  const QString own = ReadIniValue(QStringLiteral("ProxyServer"), files);
  if (!own.isEmpty()) {
    config.proxy = own.toStdString();
  } else if (const auto proxy = environmentProxy(environment)) {
    config.proxy = proxy->server;
    config.proxyUserName = proxy->userName;
    config.proxyPassword = proxy->password;
  }
  // The hosts reached directly, whichever proxy is set.
  QString noProxy = environment.value(QStringLiteral("no_proxy"));
  if (noProxy.isEmpty())
    noProxy = environment.value(QStringLiteral("NO_PROXY"));
  config.noProxy = noProxy.toStdString();
  config.caFile = ReadIniValue(QStringLiteral("CaFile"), files);
  bool ok = false;
  const double seconds = ReadIniValue(QStringLiteral("Timeout"), files).toDouble(&ok);
  if (ok && seconds > 0 && seconds <= 24 * 3600)
    config.timeoutMs = static_cast<int>(std::lround(seconds * 1000));
  config.userAgent = ReadIniValue(QStringLiteral("UserAgent"), files).trimmed().toStdString();
  return config;
}

WinetConfig loadDefault() {
  return load(defaultIniFiles(), QProcessEnvironment::systemEnvironment());
}

} // namespace ProxyConfig
