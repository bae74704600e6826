#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The bytes spoken with the outside IP publishing service ("Beacon IP"): the
// publish line, the lookup request and the reading of the lookup page. The
// service only speaks plain text, so user name and password travel
// unencrypted and unencoded; the windows say so to the user.
namespace BeaconProtocol {

// Publishing endpoint and web server ports the service has always used.
constexpr std::uint16_t kPublishPort = 42500;
constexpr std::uint16_t kWebPort = 80;

// "Login <user> Password <password>" ended by LF then CR, in that order.
std::string PublishRequest(std::string_view user, std::string_view password);

// The GET of "/checkip2.php" with the account in its query. The Host header
// carries the port only when it is not the web port (RFC 7230, 5.4).
std::string LookupRequest(std::string_view user, std::string_view password,
                          std::string_view webHost, std::uint16_t webPort = kWebPort);

// Replies starting with these mean refused and accepted.
bool IsFailureReply(std::string_view reply);
bool IsAcceptedReply(std::string_view reply);

// A chunked body: each hexadecimal size line, CR LF, that many bytes, CR LF,
// until a size of 0. Damaged input ends the result where the damage starts;
// a size beyond the text takes what is there.
std::string DecodeChunked(std::string_view text);

// The address of a complete lookup reply: the body after the first blank
// line (de-chunked when the headers say so), then the text between "IP:<b>"
// and the next "</b>". A page without the marker gives a single space, which
// is not empty: the join goes on and fails to connect.
std::string AddressFromReply(std::string_view reply);

} // namespace BeaconProtocol
