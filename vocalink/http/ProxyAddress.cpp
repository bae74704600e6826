#include "http/ProxyAddress.h"

#include "common/Cp1252.h"
#include "http/AsciiText.h"
#include "settings/LangStrings.h"

namespace {

// Why a setting is refused: texts 613 to 616.
enum class Refusal {
  NoHost = 613,
  BracketsNotClosed = 614,
  NotAPortAfterBrackets = 615,
  BadPort = 616
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Text 612 in the interface language, as UTF-8; the setting is put in as it was written.
ParsedProxyAddress refused(std::string_view setting, Refusal why) {
  const std::string text =
      cp1252::toUtf8(LoadLangString(612, {{"%2", LoadLangString(static_cast<int>(why))}}));
  return {std::nullopt, ReplaceAll(text, "%1", setting)};
}

} // namespace

ParsedProxyAddress ParseProxyAddress(std::string_view setting) {
  const std::string_view whole = trimmed(setting);
  std::string_view s = whole;
  if (AsciiText::startsWithNoCase(s, "http://"))
    s.remove_prefix(7);
  if (const std::size_t at = s.rfind('@'); at != std::string_view::npos)
    s.remove_prefix(at + 1);
  if (const std::size_t slash = s.find('/'); slash != std::string_view::npos)
    s = s.substr(0, slash);
  if (s.empty())
    return whole.empty() ? ParsedProxyAddress{} : refused(whole, Refusal::NoHost);

  ProxyAddress address;
  std::string_view port;
  bool hasPort = false;
  if (s.front() == '[') {
    const std::size_t close = s.find(']');
    if (close == std::string_view::npos || close == 1)
      return refused(whole, Refusal::BracketsNotClosed);
    address.Host = std::string(s.substr(1, close - 1));
    const std::string_view rest = s.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':')
        return refused(whole, Refusal::NotAPortAfterBrackets);
      hasPort = true;
      port = rest.substr(1);
    }
  } else if (s.find(':') != s.rfind(':')) {
    address.Host = std::string(s); // an IPv6 literal without brackets has no port
  } else {
    const std::size_t colon = s.find(':');
    address.Host = std::string(s.substr(0, colon));
    if (colon != std::string_view::npos) {
      hasPort = true;
      port = s.substr(colon + 1);
    }
  }
  if (address.Host.empty())
    return refused(whole, Refusal::NoHost);
  if (hasPort) {
    unsigned long value = 0;
    for (const char ch : port) {
      if (ch < '0' || ch > '9' || value > 65535)
        return refused(whole, Refusal::BadPort);
      value = value * 10 + static_cast<unsigned long>(ch - '0');
    }
    if (port.empty() || value < 1 || value > 65535)
      return refused(whole, Refusal::BadPort);
    address.Port = static_cast<std::uint16_t>(value);
  }
  return {address, {}};
}
