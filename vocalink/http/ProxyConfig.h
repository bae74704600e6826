#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <cstddef>
#include <string>

// What the HTTP client is told from outside: the proxy, the extra trusted
// certificates, how long a silent server is waited for and how much a
// response may hold. Tests fill it in directly; the program reads it with
// ProxyConfig::loadDefault().
struct WinetConfig {
  std::string proxy;         // "host:port" or "host"; empty: connect directly
  std::string proxyUserName; // from "http://user:password@host:port" in http_proxy
  std::string proxyPassword;
  std::string noProxy;   // no_proxy list (comma separated) that goes around the proxy
  QString caFile;        // PEM file of certificates trusted besides the system's
  int timeoutMs = 30000; // a request that receives nothing this long fails
  std::size_t maxResponseBytes = std::size_t{64} * 1024 * 1024;
  std::string userAgent; // sent with every request when not empty

  // A server that sends a byte now and then is never silent for timeoutMs;
  // the whole request (redirects and follow-up included) ends after this many
  // times as long.
  static constexpr int kDeadlineFactor = 4;
  int deadlineMs() const;
  // Whether the host is reached directly by the no_proxy list: "*", a host
  // name or a domain suffix (".example.org", "*.example.org"), a port after an
  // entry being left out.
  bool bypassesProxy(const std::string &host) const;
};

// The readers of the client's configuration. The file "vocalink.ini" is read
// from the program folder and from the user's config folder, whose values
// win (the program folder is not writable once installed); the proxy of the
// user's environment stands in for the system-wide Internet proxy setting.
namespace ProxyConfig {

inline constexpr char kIniFileName[] = "vocalink.ini";

struct IniFiles {
  QString programFile; // <program folder>/vocalink.ini
  QString userFile;    // $XDG_CONFIG_HOME/Vocalink/vocalink.ini
};

// The two files for this program: next to the executable (needs a
// Q(Core)Application) and in the user's config folder.
IniFiles defaultIniFiles();

// The value of key in the section "General"; the user's file wins when it
// has the key. Empty when neither file has it.
QString ReadIniValue(const QString &key, const IniFiles &files);

// The system proxy setting of the named value, read from the environment:
// "ProxyServer" is http_proxy (else HTTP_PROXY) as host:port, "ProxyEnable"
// is "1" when such a proxy is set; anything else is empty. The subkey is the
// registry path the setting had on the original platform and is not used.
QString ReadRegistryValue(const QString &subkey, const QString &name,
                          const QProcessEnvironment &environment);

// The whole client configuration: "ProxyServer", "CaFile", "Timeout"
// (seconds) and "UserAgent" from the ini files, else the environment's proxy and no_proxy.
WinetConfig load(const IniFiles &files, const QProcessEnvironment &environment);

// load() with defaultIniFiles() and the process environment.
WinetConfig loadDefault();

} // namespace ProxyConfig
