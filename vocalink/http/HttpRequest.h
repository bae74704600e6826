#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The request side of the lookup tool's HTTP client as plain functions: where
// an address points to, the bytes of a request, and the texts derived from a
// response's status. The client that owns the socket only moves these bytes.
namespace HttpRequest {

inline constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; Vocalink)";

// Where an address points to. Addresses come from the catalogue, from the
// user and from web pages, with or without "http://" or "https://".
struct UrlTarget {
  bool tls = false;
  std::string host;        // host name or address, IPv6 without its brackets
  std::uint16_t port = 80; // the given port, else 80 or 443
  std::string authority;   // host and given port as written: the Host header
  std::string path;        // path and query, at least "/", fragment removed

  // The address in absolute form ("http://host:8080/path"), as a proxy is
  // asked for it.
  std::string absolute() const;
};

struct ParsedUrl {
  std::optional<UrlTarget> target;
  std::string error; // why there is no target
};

// Reads an address. A leading "http://" or "https://" (any letter case)
// chooses plain or TLS; without a scheme the address is plain HTTP; any other
// scheme is refused. The host ends at the first "/", "?" or "#"; a ":port"
// after it is the port to connect to and stays in the Host header.
ParsedUrl parseUrl(std::string_view url);

struct RequestFields {
  bool post = false;
  std::string target;     // request target: a path, or the absolute address for a proxy
  std::string host;       // Host header
  bool keepAlive = false; // a follow-up request goes on the same connection
  bool sendCookie = false;
  std::string cookie;
  std::string referer;
  std::string userName, password;
  std::string proxyUserName, proxyPassword;
  std::string body;      // form data of a POST
  std::string userAgent; // empty: kUserAgent
};

// The whole request, every header line in the client's fixed order.
// Outside text (addresses from web pages, cookies, referers) never adds a
// line: control characters are percent-encoded in the target and dropped
// from header values.
std::string buildRequest(const RequestFields &fields);

// The CONNECT request that asks a proxy for a tunnel to host:port (RFC 9110
// section 9.3.6).
std::string buildConnect(std::string_view authority, std::string_view proxyUserName,
                         std::string_view proxyPassword);

// RFC 4648 Base64 with padding and no line breaks.
std::string base64(std::string_view bytes);

// A request target with every byte that may not stand in a request line
// (controls, blank, DEL and bytes above 127) percent-encoded.
std::string requestTargetSafe(std::string_view target);

// A header value with CR, LF and NUL removed.
std::string headerValueSafe(std::string_view value);

// Fills the date placeholders of a catalogue cookie: every "YYYY" becomes the
// year, then every "MM" the month and every "DD" the day, both with two
// digits.
std::string applyCookieDate(std::string_view cookie, int year, int month, int day);

// The statuses that send the client elsewhere (RFC 9110 section 15.4).
bool isRedirect(int status);

// The message shown for 401 and 407 responses, chosen by the scheme the
// server asks for; nothing for any other status.
std::optional<std::string> authorizationMessage(int status, std::string_view header);

} // namespace HttpRequest
