/*
 * Splits typed host text into a host and an optional port, trimming blanks first and taking
 * brackets or a single colon as the port separator.
 */
#include "net/HostAddress.h"

#include <algorithm>

namespace HostAddress {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::optional<int> portOf(std::string_view digits) {
  // At most five digits keeps the sum within int; the range check then drops 0 and values such as
  // 70000.
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int port = 0;
  for (const char c : digits)
    port = port * 10 + (c - '0');
  if (port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

bool plainHost(std::string_view host) {
  return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
    return isBlank(c) || c == '[' || c == ']' || c == '/';
  });
}

} // namespace

std::optional<Typed> Parse(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  Typed typed;
  // In brackets only ":port" may follow: "[::1]:4000" parses, while "[::1]x" and "[::1" do not.
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!plainHost(host))
      return std::nullopt;
    typed.host = std::string(host);
    if (rest.empty())
      return typed;
    if (rest.front() != ':' || !(typed.port = portOf(rest.substr(1))))
      return std::nullopt;
    return typed;
  }
  // One colon parts a host from its port; more make an IPv6 address.
  const std::size_t colon = text.find(':');
  // "host:4000" has one colon and splits; "::1" or "fe80::1" has several and stays whole, without
  // a port. "host:" fails because an empty port is refused.
  if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    if (!(typed.port = portOf(text.substr(colon + 1))))
      return std::nullopt;
    text = text.substr(0, colon);
  }
  if (!plainHost(text))
    return std::nullopt;
  typed.host = std::string(text);
  return typed;
}

} // namespace HostAddress
