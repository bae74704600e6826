#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decoders that turn a complete HTTP response (one char per received byte)
// into the page text handed to the page processing: splitting, status code,
// header values, chunked transfer coding, gzip and deflate content coding,
// and the in-place UTF-8 decode that the page processing applies to pages
// declared as UTF-8. Every function takes bytes and returns a value; none
// trusts the bytes it is given.
namespace HttpDecoding {

// Appended to a page whose response declared UTF-8; the page processing looks
// for it as for any charset declaration.
inline constexpr std::string_view kUtf8Marker = "<Meta charset=utf-8>";

// Largest body any decoder produces; larger output is cut and reported.
inline constexpr std::size_t kDefaultMaxBody = std::size_t{64} * 1024 * 1024;

struct SplitResult {
  std::string_view header; // up to and including the CR LF of the last header line
  std::string_view body;   // everything after the blank line
};

// Splits at the first CR LF CR LF. Without one the header block is the first
// byte only (it counts as no headers) and the body starts at the fourth byte.
SplitResult splitResponse(std::string_view response);

// The three characters after the first space of the status line as a number;
// 0 when they are not three digits.
int statusCode(std::string_view header);

// The value of the first header field of that name (the name compared without
// regard to case, RFC 9110 section 5.1), with the blanks around it removed;
// empty when absent. The status line never matches.
std::string headerValue(std::string_view header, std::string_view name);

struct DecodeResult {
  std::string body;
  bool complete = true;  // false: the input ended early or was damaged
  bool tooLarge = false; // the output reached the limit and was cut there
};

// Undoes chunked transfer coding (RFC 9112 section 7.1). Chunk extensions and
// trailer fields are ignored. A chunk that overruns the body or a missing
// size line ends the decode with what was decoded so far.
DecodeResult dechunk(std::string_view body);

// Inflates a gzip body in memory with zlib's gzip framing. Data that does not
// start with the gzip magic bytes comes back unchanged, several members are
// decoded one after the other, and bytes after the last member are dropped,
// as zlib's gzip file reader does. Damaged data gives what was inflated
// before the damage.
DecodeResult gunzip(std::string_view body, std::size_t maxOutput = kDefaultMaxBody);

// Inflates a "deflate" body: zlib framing as RFC 9110 section 8.4.1.2 asks,
// or the raw deflate data some servers send instead.
DecodeResult inflateDeflate(std::string_view body, std::size_t maxOutput = kDefaultMaxBody);

// Whether a comma-separated coding list ends with "chunked" (any case).
bool isChunked(std::string_view transferEncoding);

// Whether a Content-Type value declares the UTF-8 charset (parameter name and
// value in any case, the value optionally quoted).
bool declaresUtf8(std::string_view contentType);

// Removes the transfer coding and the content coding of a response body, as
// the header block declares them. Unknown content codings pass through.
DecodeResult decodeBody(std::string_view header, std::string_view body,
                        std::size_t maxOutput = kDefaultMaxBody);

} // namespace HttpDecoding
