#pragma once

#include <optional>
#include <string>
#include <string_view>

// A host address as a player types it: a name or IPv4 address, optionally
// with ":port"; an IPv6 address as it is ("::1"), or in brackets, optionally
// with ":port" ("[::1]", "[fe80::1]:4000"). Blanks around it are ignored.
namespace HostAddress {

struct Typed {
  std::string host;        // without brackets
  std::optional<int> port; // 1 to 65535, when one was typed
};

// Nothing when the text cannot be an address: empty, a bracket left open or
// text after it, blanks inside, a port that is not 1 to 65535.
std::optional<Typed> Parse(std::string_view text);

} // namespace HostAddress
