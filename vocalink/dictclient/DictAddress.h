#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a DICT server record points to: "dict://host[:port]/database". The
// catalogue, the settings and the user write these, so a bad one is refused
// with a reason rather than guessed at.
struct DictAddress {
  static constexpr std::uint16_t kDefaultPort = 2628; // RFC 2229 section 3

  std::string host; // host name or address, IPv6 without its brackets
  std::uint16_t port = kDefaultPort;
  std::string database; // a database name, or "*" (all) or "!" (the first that has the word)

  // "host:port" as a proxy is asked for it in CONNECT.
  std::string authority() const;
  bool operator==(const DictAddress &) const = default;
};

struct ParsedDictAddress {
  std::optional<DictAddress> address;
  std::string error; // why there is no address
};

// Reads "dict://host[:port]/database" (the scheme in any letter case). The
// database is one atom of the protocol: no blanks, quotes, backslashes,
// control characters or further "/".
ParsedDictAddress parseDictAddress(std::string_view text);
