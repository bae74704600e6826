#include "dictclient/DictAddress.h"

#include "http/AsciiText.h"

namespace {

// Characters only, not the shape of labels: "a..b" passes.
bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// Hex digits, colons and dots, with no check of the address's form.
bool isIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

// A database name is sent as it is in DEFINE and MATCH, so it must be an
// atom in the sense of RFC 2229 section 2.2 (printable, no blank or quote).
bool isDatabaseChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // "*" and "!" pass, so the special database names need no case of their own.
  return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '\\' && c != '/';
}

ParsedDictAddress refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

} // namespace

std::string DictAddress::authority() const {
  // Example: host "::1" with port 2628 gives "[::1]:2628"; "localhost" gives "localhost:2628".
  const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return h + ":" + std::to_string(port);
}

ParsedDictAddress parseDictAddress(std::string_view text) {
  constexpr std::string_view kScheme = "dict://";
  text = AsciiText::trimBlanks(text);
  if (!AsciiText::startsWithNoCase(text, kScheme))
    return refuse("A DICT server address begins with \"dict://\"");
  text.remove_prefix(kScheme.size());

  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos)
    return refuse("The DICT server address names no database (dict://host/database)");
  std::string_view authority = text.substr(0, slash);
  const std::string_view database = text.substr(slash + 1);

  DictAddress address;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos)
      return refuse("The DICT server address has an unclosed \"[\"");
    const std::string_view ip = authority.substr(1, close - 1);
    if (ip.empty())
      return refuse("The DICT server address has an invalid IPv6 address");
    for (char c : ip)
      if (!isIpv6Char(c))
        return refuse("The DICT server address has an invalid IPv6 address");
    address.host.assign(ip);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':')
        return refuse("The DICT server address has text after the IPv6 address");
      portText = rest.substr(1);
      if (portText.empty())
        return refuse("The DICT server address has an empty port");
    }
  } else {
    // Without a colon substr takes the whole authority; in "h:1:2" the port text "1:2" is refused
    // as invalid.
    const std::size_t colon = authority.find(':');
    address.host.assign(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty())
        return refuse("The DICT server address has an empty port");
    }
    if (address.host.empty())
      return refuse("The DICT server address names no host");
    for (char c : address.host)
      if (!isHostChar(c))
        return refuse("The DICT server address has an invalid host name");
  }

  if (!portText.empty()) {
    // Five digits at most, so stoul neither throws nor meets a sign or blank; "99999" passes here
    // and is refused below.
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string_view::npos)
      return refuse("The DICT server address has an invalid port");
    const unsigned long port = std::stoul(std::string(portText));
    if (port == 0 || port > 65535)
      return refuse("The DICT server address has a port outside 1 to 65535");
    // Without port text the default 2628 stays.
    address.port = static_cast<std::uint16_t>(port);
  }

  if (database.empty())
    return refuse("The DICT server address names no database (dict://host/database)");
  for (char c : database)
    if (!isDatabaseChar(c))
      return refuse("The DICT server address has an invalid database name");
  address.database.assign(database);
  return {std::move(address), {}};
}
