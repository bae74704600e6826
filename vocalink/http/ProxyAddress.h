#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The proxy setting as both network clients read it: "host", "host:port",
// "[IPv6 literal]" or "[IPv6 literal]:port", with a leading "http://", user
// credentials before an "@" and a trailing "/" tolerated. A proxy given
// without a port listens on 80.
struct ProxyAddress {
  std::string Host; // an IPv6 literal without its brackets
  std::uint16_t Port = 80;
};

struct ParsedProxyAddress {
  // None when the setting is empty (connect directly) or refused.
  std::optional<ProxyAddress> Address;
  // Why the setting is refused (a port that is empty, not a number or not
  // from 1 to 65535, a missing host), in the interface language as UTF-8;
  // empty when it is not.
  std::string Problem;
};

ParsedProxyAddress ParseProxyAddress(std::string_view setting);
