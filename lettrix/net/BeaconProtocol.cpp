/*
 * Builds the publish and lookup requests for the IP service, pasting the arguments in verbatim,
 * and reads the lookup reply. AddressFromReply splits headers from body at the first blank line,
 * de-chunks the body when headersSayChunked finds a chunked Transfer-Encoding line, and cuts the
 * address out of the page.
 */
#include "net/BeaconProtocol.h"

#include <algorithm>
#include <cctype>

namespace BeaconProtocol {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Header names compare without regard to case (RFC 7230, 3.2).
bool headersSayChunked(std::string_view headers) {
  // A lowered copy lets one search find the header name in any case.
  std::string lower(headers);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t at = 0;
  while ((at = lower.find("transfer-encoding:", at)) != std::string::npos) {
    // A hit counts only at the start of a line, so "x-transfer-encoding:" is passed over, while
    // "Transfer-Encoding: gzip, chunked" gives true.
    const bool lineStart = at == 0 || lower[at - 1] == '\n';
    const std::size_t end = std::min(lower.find('\n', at), lower.size());
    if (lineStart && lower.substr(at, end - at).find("chunked") != std::string::npos)
      return true;
    at = end;
  }
  return false;
}

} // namespace

std::string PublishRequest(std::string_view user, std::string_view password) {
  std::string request = "Login ";
  request += user;
  request += " Password ";
  request += password;
  request += "\n\r";
  return request;
}

std::string LookupRequest(std::string_view user, std::string_view password,
                          std::string_view webHost, std::uint16_t webPort) {
  std::string request = "GET /checkip2.php?login=";
  request += user;
  request += "&pass=";
  request += password;
  request += "&Submit=Login HTTP/1.1\r\nAccept: */*\r\nHost: ";
  request += webHost;
  // With host "example.org" and port 8080 the header reads "Host: example.org:8080"; with 80 it is
  // just "Host: example.org".
  if (webPort != kWebPort) {
    request += ':';
    request += std::to_string(webPort);
  }
  request += "\r\nConnection: close\r\n\r\n";
  return request;
}

bool IsFailureReply(std::string_view reply) {
  // substr clamps, so a reply shorter than three bytes matches neither code.
  return reply.substr(0, 3) == "102";
}

bool IsAcceptedReply(std::string_view reply) {
  return reply.substr(0, 3) == "100";
}

std::string DecodeChunked(std::string_view text) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lineEnd = text.find(kCrLf, pos);
    if (lineEnd == std::string_view::npos)
      break;
    std::uint64_t size = 0;
    std::size_t digits = 0;
    // Blanks before the first digit are skipped; any other byte, such as the ';' of a chunk
    // extension, ends the size.
    for (std::size_t i = pos; i < lineEnd; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (!std::isxdigit(c)) {
        if (digits == 0 && (c == ' ' || c == '\t'))
          continue;
        break;
      }
      // Stops before size * 16 would wrap past 64 bits, keeping the chunks decoded so far.
      if (size > (UINT64_MAX >> 4))
        return result;
      size = size * 16 +
             static_cast<std::uint64_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
      ++digits;
    }
    if (digits == 0 || size == 0)
      break;
    const std::size_t start = lineEnd + kCrLf.size();
    // Example: "5\r\nhello\r\n0\r\n\r\n" reads size 5, takes "hello", skips its CR LF to the "0"
    // line and stops there.
    const std::size_t take = static_cast<std::size_t>(
        std::min<std::uint64_t>(size, static_cast<std::uint64_t>(text.size() - start)));
    result.append(text.substr(start, take));
    pos = start + take + kCrLf.size();
  }
  return result;
}

std::string AddressFromReply(std::string_view reply) {
  // Without a blank line the body stays empty and the result is the single space.
  const std::size_t blank = reply.find("\r\n\r\n");
  std::string body;
  if (blank != std::string_view::npos) {
    const std::string_view rest = reply.substr(blank + 4);
    // A server free to answer without chunks is read as it comes.
    body = headersSayChunked(reply.substr(0, blank)) ? DecodeChunked(rest) : std::string(rest);
  }
  constexpr std::string_view marker = "IP:<b>";
  const std::size_t at = body.find(marker);
  if (at == std::string::npos)
    return " ";
  const std::size_t start = at + marker.size();
  const std::size_t end = body.find("</b>", start);
  std::string address =
      end == std::string::npos ? body.substr(start) : body.substr(start, end - start);
  // An empty address would leave the join waiting; it reads as "no address".
  return address.empty() ? std::string(" ") : address;
}

} // namespace BeaconProtocol
