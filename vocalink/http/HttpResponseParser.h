#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Collects the bytes of one HTTP/1.1 response as they arrive and tells when
// the response is complete by its own framing (Content-Length reached, last
// chunk seen, or a status that has no body), so a connection kept open for a
// follow-up request need not wait for the server to close. Without framing
// the response ends when the connection closes; the owner decides that.
// Header fields the client acts on are read once, when the blank line that
// ends them arrives.
class HttpResponseParser final {
public:
  enum class Progress {
    NeedMore,       // keep reading (or wait for the close)
    Complete,       // the framing says the whole response is here
    TooLarge,       // the response passed the size limit; stop reading
    TooManyInterim, // more interim (1xx) responses than any server needs; stop reading
    Malformed,      // no valid status line, or a Content-Length that cannot be trusted
  };

  static constexpr std::size_t kDefaultMaxResponse = std::size_t{64} * 1024 * 1024;
  // A server sends one or two interim responses (100 Continue, 103 Early
  // Hints) before the real one; an endless stream of them must end somewhere.
  static constexpr int kMaxInterimResponses = 10;

  explicit HttpResponseParser(std::size_t maxBytes = kDefaultMaxResponse);

  void reset();
  Progress feed(std::string_view bytes);

  // Everything received for the response so far (interim 1xx responses are
  // dropped, though their bytes count against the size limit).
  const std::string &received() const { return m_buffer; }
  // The received bytes cut where the framing ends the response; all of them
  // when the response is not framed.
  std::string_view response() const;

  bool headersParsed() const { return m_headerEnd != 0; }
  // Why the answer is not HTTP the client can take (with Progress::Malformed);
  // empty otherwise.
  const std::string &malformation() const { return m_malformation; }
  bool complete() const { return m_complete; }
  // What a close of the connection now would leave unfinished: bytes of a
  // header block without its blank line, a body shorter than its
  // Content-Length, or a chunked body without its last chunk (cut inside a
  // chunk, between chunks or in damaged framing). Such a response is
  // incomplete (RFC 9112 sections 7.1 and 8) and must not be taken for the
  // page.
  enum class Shortfall { None, Header, Body, Chunks };
  Shortfall shortfall() const;
  int status() const { return m_status; }
  std::size_t bodyReceived() const;
  // Content-Length when it is present, a number, and no transfer coding
  // overrides it.
  std::optional<std::uint64_t> contentLength() const { return m_contentLength; }
  // Body bytes received in percent of Content-Length, rounded half to even;
  // nothing while the length is unknown or zero.
  std::optional<int> progressPercent() const;
  // The first name=value pair of every Set-Cookie field, in order.
  const std::vector<std::string> &cookies() const { return m_cookies; }
  bool utf8Declared() const { return m_utf8Declared; }
  // The server will close the connection after this response (RFC 9112
  // section 9.3: "Connection: close", or HTTP/1.0 without keep-alive).
  bool connectionClose() const { return m_connectionClose; }

private:
  void parseHeaders(std::string_view header);
  bool scanChunked();
  Progress refuseMalformed(std::string why);

  enum class ChunkState { SizeLine, Data, DataEnd, Trailer, Broken };

  std::size_t m_maxBytes;
  std::string m_buffer;
  std::size_t m_interimBytes = 0; // bytes of the interim responses dropped so far
  int m_interimCount = 0;
  std::optional<Progress> m_refused; // TooLarge, TooManyInterim or Malformed, once reported
  std::size_t m_headerEnd = 0;       // index of the first body byte; 0 until parsed
  int m_status = 0;
  std::string m_malformation;
  std::optional<std::uint64_t> m_contentLength;
  bool m_chunked = false;
  bool m_noBody = false;
  bool m_complete = false;
  std::size_t m_frameEnd = 0;
  std::vector<std::string> m_cookies;
  bool m_utf8Declared = false;
  bool m_connectionClose = false;
  ChunkState m_chunkState = ChunkState::SizeLine;
  std::size_t m_scanPos = 0;
  std::uint64_t m_chunkRemaining = 0;
};
