/*
 * Turns addresses into a UrlTarget and builds the bytes of GET, POST and CONNECT requests, with
 * every outside text made unable to break the request line or add a header line. It also
 * Base64-encodes credentials, fills cookie date placeholders and reads response statuses. The
 * functions keep no state. A caller parses an address first, then copies its fields into
 * RequestFields for buildRequest, or passes its authority to buildConnect when a proxy must open a
 * tunnel. authorizationMessage reads the server's challenge through HttpDecoding::headerValue.
 */
#include "http/HttpRequest.h"

#include <cstdio>

#include "http/AsciiText.h"
#include "http/HttpDecoding.h"

namespace HttpRequest {

namespace {

using AsciiText::lowerAscii;
using AsciiText::startsWithNoCase;

// Follows the scheme grammar of RFC 3986: the first character must be a letter, later ones may
// also be digits, "+", "-" or ".".
bool isSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first)
    return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Searching resumes after the inserted text, so a replacement that contains the searched text is
// never matched again.
void replaceAll(std::string &s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

} // namespace

std::string UrlTarget::absolute() const {
  return std::string(tls ? "https://" : "http://") + authority + path;
}

ParsedUrl parseUrl(std::string_view url) {
  // Only spaces and tabs are trimmed; other blanks stay and are refused later as host characters.
  while (!url.empty() && (url.front() == ' ' || url.front() == '\t'))
    url.remove_prefix(1);
  while (!url.empty() && (url.back() == ' ' || url.back() == '\t'))
    url.remove_suffix(1);

  UrlTarget t;
  if (startsWithNoCase(url, "http://")) {
    url.remove_prefix(7);
  } else if (startsWithNoCase(url, "https://")) {
    url.remove_prefix(8);
    t.tls = true;
    t.port = 443;
  } else {
    // "host:8080/x" has no "//" after its colon, so it is not a scheme.
    std::size_t i = 0;
    while (i < url.size() && isSchemeChar(url[i], i == 0))
      ++i;
    if (i > 0 && url.substr(i, 3) == "://")
      return {std::nullopt, "Unsupported address scheme: " + std::string(url.substr(0, i))};
  }

  // Without "/", "?" or "#" the whole rest is the authority and the path is empty.
  const std::size_t authorityEnd = url.find_first_of("/?#");
  std::string_view authority = url.substr(0, authorityEnd);
  std::string_view rest =
      authorityEnd == std::string_view::npos ? std::string_view{} : url.substr(authorityEnd);
  // The last "@" splits, so "a@b@host" leaves "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1); // user information is never sent in the clear

  std::string_view host = authority;
  std::string_view port;
  // "[::1]:8080" gives host "::1" and port "8080"; any text after "]" other than ":port" is
  // refused.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos)
      return {std::nullopt, "Invalid address: " + std::string(url)};
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':')
        return {std::nullopt, "Invalid address: " + std::string(url)};
      port = after.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty())
    return {std::nullopt, "The address has no host name: " + std::string(url)};
  for (char c : host)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return {std::nullopt, "Invalid host name in the address: " + std::string(url)};
  // Checking the value before each multiply keeps it from overflowing on long digit runs; "65536"
  // passes the loop and is refused below, and so is "0".
  if (!port.empty()) {
    unsigned long value = 0;
    for (char c : port) {
      if (c < '0' || c > '9' || value > 65535)
        return {std::nullopt, "Invalid port in the address: " + std::string(url)};
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535)
      return {std::nullopt, "Invalid port in the address: " + std::string(url)};
    t.port = static_cast<std::uint16_t>(value);
  }
  t.host = std::string(host);
  // A trailing ":" with no port is cut, so the Host header reads "host" and not "host:". A given
  // port stays, as written.
  t.authority = std::string(authority.substr(
      0, port.empty() && !authority.empty() && authority.back() == ':' ? authority.size() - 1
                                                                       : authority.size()));

  // The fragment is never sent. "?q=1" becomes "/?q=1" and an empty rest becomes "/".
  rest = rest.substr(0, rest.find('#'));
  if (rest.empty() || rest.front() != '/')
    t.path = "/" + std::string(rest);
  else
    t.path = std::string(rest);
  return {t, {}};
}

std::string requestTargetSafe(std::string_view target) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(target.size());
  for (char ch : target) {
    const auto c = static_cast<unsigned char>(ch);
    // "%" itself passes, so escapes already in the target stay as they are; a space becomes "%20".
    if (c <= 0x20 || c >= 0x7F) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string headerValueSafe(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // Without CR and LF a value cannot end its line and start a header of its own.
  for (char c : value)
    if (c != '\r' && c != '\n' && c != '\0')
      out.push_back(c);
  return out;
}

std::string buildRequest(const RequestFields &f) {
  std::string r;
  // Content-Length counts the body bytes as given, and the body follows the blank line unchanged.
  if (f.post) {
    r += "POST " + requestTargetSafe(f.target) + " HTTP/1.1\r\n";
    r += "Content-Type: application/x-www-form-urlencoded\r\n";
    r += "Content-Length: " + std::to_string(f.body.size()) + "\r\n";
  } else {
    r += "GET " + requestTargetSafe(f.target) + " HTTP/1.1\r\n";
  }
  r += "Host: " + headerValueSafe(f.host) + "\r\n";
  r += f.keepAlive ? "Connection: Keep-Alive\r\n" : "Connection: close\r\n";
  // An empty field says nothing and some servers refuse it: it is left out.
  if (f.sendCookie && !headerValueSafe(f.cookie).empty())
    r += "Cookie: " + headerValueSafe(f.cookie) + "\r\n";
  if (!headerValueSafe(f.referer).empty())
    r += "Referer: " + headerValueSafe(f.referer) + "\r\n";
  r += "Accept: */*\r\n";
  r += "Accept-Encoding: gzip, deflate\r\n";
  r += "User-Agent: " +
       (f.userAgent.empty() ? std::string(kUserAgent) : headerValueSafe(f.userAgent)) + "\r\n";
  // The header is sent only when both parts are non-empty; the encoded text is "name:password".
  if (!f.userName.empty() && !f.password.empty())
    r += "Authorization: Basic " + base64(f.userName + ":" + f.password) + "\r\n";
  if (!f.proxyUserName.empty() && !f.proxyPassword.empty())
    r += "Proxy-Authorization: Basic " + base64(f.proxyUserName + ":" + f.proxyPassword) + "\r\n";
  r += "\r\n";
  if (f.post)
    r += f.body;
  return r;
}

std::string buildConnect(std::string_view authority, std::string_view proxyUserName,
                         std::string_view proxyPassword) {
  // The cleaned authority serves as both the request target and the Host value.
  const std::string a = headerValueSafe(authority);
  std::string r = "CONNECT " + requestTargetSafe(a) + " HTTP/1.1\r\n";
  r += "Host: " + a + "\r\n";
  r += "User-Agent: " + std::string(kUserAgent) + "\r\n";
  if (!proxyUserName.empty() && !proxyPassword.empty())
    r += "Proxy-Authorization: Basic " +
         base64(std::string(proxyUserName) + ":" + std::string(proxyPassword)) + "\r\n";
  r += "\r\n";
  return r;
}

std::string base64(std::string_view bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Exactly four output characters for each started group of three bytes.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Whole three-byte groups first; one or two leftover bytes are padded below.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // One leftover byte: "M" (0x4D) gives 0x4D0000, whose top two sextets are "T" and "Q", so
  // "TQ==".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string applyCookieDate(std::string_view cookie, int year, int month, int day) {
  char yyyy[16], mm[8], dd[8];
  // Zero-padded to four and two digits; a year of 7 becomes "0007" and a month of 3 becomes "03".
  std::snprintf(yyyy, sizeof yyyy, "%04d", year);
  std::snprintf(mm, sizeof mm, "%02d", month);
  std::snprintf(dd, sizeof dd, "%02d", day);
  std::string s(cookie);
  // The digits put in contain no letters, so no replacement can create a new placeholder for the
  // next one.
  replaceAll(s, "YYYY", yyyy);
  replaceAll(s, "MM", mm);
  replaceAll(s, "DD", dd);
  return s;
}

bool isRedirect(int status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 ||
         status == 308;
}

std::optional<std::string> authorizationMessage(int status, std::string_view header) {
  if (status != 401 && status != 407)
    return std::nullopt;
  // A missing header gives an empty scheme, which is not "basic" and so gets the
  // unsupported-scheme message.
  const std::string challenge =
      HttpDecoding::headerValue(header, status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate");
  // The scheme is the text before the first space, compared in lower case: "Basic realm=x" gives
  // "basic" and asks for credentials, while "Digest ..." does not.
  const std::string scheme = challenge.substr(0, challenge.find(' '));
  std::string lowerScheme = scheme;
  for (char &c : lowerScheme)
    c = lowerAscii(c);
  if (lowerScheme == "basic") {
    return status == 401
               ? "You must provide user name and password to retrieve the resource by that URL."
               : "You must provide user name and password for the proxy authorization.";
  }
  std::string message =
      status == 401
          ? "This resource requires a Digital Authentication Scheme for the user authorization."
          : "The proxy server requires the user authorization using a Digital Authentication "
            "Scheme.";
  return message + "\nSorry, this application does support only for Basic Authentication Scheme.";
}

} // namespace HttpRequest
