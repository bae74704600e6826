#include "http/HttpResponseParser.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/AsciiHelpers.h"
#include "http/AsciiText.h"
#include "http/HttpDecoding.h"

namespace {

constexpr std::size_t kMaxLine = 8192; // longest chunk size or trailer line we wait for

using AsciiText::lowerAscii;
using AsciiText::trimBlanks;

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = lowerAscii(c);
  return out;
}

bool hasToken(std::string_view list, std::string_view token) {
  const std::string lower = lowered(list);
  std::string_view rest = lower;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (trimBlanks(rest.substr(0, comma)) == token)
      return true;
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::uint64_t> decimal(std::string_view s) {
  s = trimBlanks(s);
  if (s.empty() || s.size() > 18)
    return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9')
      return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

using ascii::hexDigit;

// RFC 9112 section 4: status-line = HTTP-version SP status-code SP [ reason-phrase ],
// HTTP-version = "HTTP/" DIGIT "." DIGIT. The space before an empty reason
// phrase is often left out, so it is not required.
bool validStatusLine(std::string_view line) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || !digit(line[5]) || line[6] != '.' ||
      !digit(line[7]) || line[8] != ' ' || !digit(line[9]) || !digit(line[10]) || !digit(line[11]))
    return false;
  return line.size() == 12 || line[12] == ' ';
}

// Whether the bytes received so far can still begin "HTTP/": an answer that
// starts otherwise has no status line, and is refused without waiting for more.
bool couldStartStatusLine(std::string_view bytes) {
  constexpr std::string_view kStart = "HTTP/";
  const std::size_t n = std::min(bytes.size(), kStart.size());
  return bytes.substr(0, n) == kStart.substr(0, n);
}

} // namespace

HttpResponseParser::HttpResponseParser(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

void HttpResponseParser::reset() {
  *this = HttpResponseParser(m_maxBytes);
}

HttpResponseParser::Progress HttpResponseParser::feed(std::string_view bytes) {
  if (m_refused)
    return *m_refused;
  if (m_interimBytes + m_buffer.size() + bytes.size() > m_maxBytes)
    return *(m_refused = Progress::TooLarge);
  std::size_t before = m_buffer.size();
  m_buffer.append(bytes);
  while (m_headerEnd == 0) {
    if (!couldStartStatusLine(m_buffer))
      return refuseMalformed("The server's answer does not start with an HTTP status line");
    // Only the tail can complete a CR LF CR LF that was not there before.
    const std::size_t from = before > 3 ? before - 3 : 0;
    const std::size_t p = m_buffer.find("\r\n\r\n", std::min(from, m_buffer.size()));
    if (p == std::string::npos)
      return Progress::NeedMore;
    const std::string_view header(m_buffer.data(), p + 2);
    if (!validStatusLine(header.substr(0, header.find("\r\n"))))
      return refuseMalformed("The server's answer has no valid HTTP status line");
    const int status = HttpDecoding::statusCode(header);
    if (status >= 100 && status < 200 && status != 101) {
      // An interim response (RFC 9110 section 15.2); the real one follows.
      if (++m_interimCount > kMaxInterimResponses)
        return *(m_refused = Progress::TooManyInterim);
      m_interimBytes += p + 4;
      m_buffer.erase(0, p + 4);
      before = 0;
      continue;
    }
    m_status = status;
    m_headerEnd = p + 4;
    parseHeaders(header);
    m_scanPos = m_headerEnd;
    if (!m_malformation.empty())
      return refuseMalformed(m_malformation);
  }
  if (!m_complete) {
    if (m_noBody) {
      m_complete = true;
      m_frameEnd = m_headerEnd;
    } else if (m_chunked) {
      m_complete = scanChunked();
    } else if (m_contentLength && m_buffer.size() - m_headerEnd >= *m_contentLength) {
      m_complete = true;
      m_frameEnd = m_headerEnd + static_cast<std::size_t>(*m_contentLength);
    }
  }
  return m_complete ? Progress::Complete : Progress::NeedMore;
}

HttpResponseParser::Progress HttpResponseParser::refuseMalformed(std::string why) {
  // Nothing of an answer that is not HTTP is shown, and dropping it makes the
  // outcome the same however the bytes were split on their way in.
  m_malformation = std::move(why);
  m_buffer.clear();
  return *(m_refused = Progress::Malformed);
}

std::string_view HttpResponseParser::response() const {
  if (m_complete)
    return std::string_view(m_buffer).substr(0, m_frameEnd);
  return m_buffer;
}

HttpResponseParser::Shortfall HttpResponseParser::shortfall() const {
  if (m_complete)
    return Shortfall::None;
  if (m_headerEnd == 0)
    return m_buffer.empty() ? Shortfall::None : Shortfall::Header;
  if (m_chunked)
    return Shortfall::Chunks;
  if (m_contentLength && bodyReceived() < *m_contentLength)
    return Shortfall::Body;
  return Shortfall::None;
}

std::size_t HttpResponseParser::bodyReceived() const {
  return m_headerEnd == 0 ? 0 : m_buffer.size() - m_headerEnd;
}

std::optional<int> HttpResponseParser::progressPercent() const {
  if (m_headerEnd == 0 || !m_contentLength || *m_contentLength == 0)
    return std::nullopt;
  const double percent =
      static_cast<double>(bodyReceived()) / (static_cast<double>(*m_contentLength) / 100.0);
  return static_cast<int>(std::nearbyint(std::min(percent, 100.0)));
}

void HttpResponseParser::parseHeaders(std::string_view header) {
  const std::size_t firstEnd = header.find("\r\n");
  const std::string_view statusLine = header.substr(0, firstEnd);
  bool http10 = statusLine.substr(0, 8) == "HTTP/1.0";
  bool keepAlive = false;
  bool lengthConflict = false;
  bool transferCoded = false;
  std::size_t pos = firstEnd == std::string_view::npos ? header.size() : firstEnd + 2;
  while (pos < header.size()) {
    std::size_t end = header.find("\r\n", pos);
    if (end == std::string_view::npos)
      end = header.size();
    const std::string_view line = header.substr(pos, end - pos);
    pos = end + 2;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    const std::string name = lowered(trimBlanks(line.substr(0, colon)));
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    if (name == "content-length") {
      const auto length = decimal(value);
      if (!length || (m_contentLength && *m_contentLength != *length))
        lengthConflict = true;
      else
        m_contentLength = length;
    } else if (name == "set-cookie") {
      // Only the name=value pair goes back to the server; the attributes are
      // the client's business and this client keeps no cookie jar.
      const std::string_view pair = trimBlanks(value.substr(0, value.find(';')));
      if (!pair.empty())
        m_cookies.emplace_back(pair);
    } else if (name == "content-type") {
      m_utf8Declared = m_utf8Declared || HttpDecoding::declaresUtf8(value);
    } else if (name == "transfer-encoding") {
      transferCoded = true;
      m_chunked = HttpDecoding::isChunked(value);
    } else if (name == "connection") {
      m_connectionClose = m_connectionClose || hasToken(value, "close");
      keepAlive = keepAlive || hasToken(value, "keep-alive");
    }
  }
  // A transfer coding overrides the length; without one, a length that is
  // not a number or two different lengths leave the end of the body unknown,
  // and the answer must be refused (RFC 9112 section 6.3, items 3 and 5).
  if (transferCoded)
    m_contentLength.reset();
  else if (lengthConflict)
    m_malformation = "The server's answer has an invalid or conflicting Content-Length";
  if (http10 && !keepAlive)
    m_connectionClose = true;
  m_noBody = m_status == 204 || m_status == 304;
}

bool HttpResponseParser::scanChunked() {
  for (;;) {
    switch (m_chunkState) {
    case ChunkState::SizeLine: {
      const std::size_t end = m_buffer.find("\r\n", m_scanPos);
      if (end == std::string::npos) {
        if (m_buffer.size() - m_scanPos > kMaxLine)
          m_chunkState = ChunkState::Broken;
        return false;
      }
      std::uint64_t size = 0;
      std::size_t digits = 0;
      for (std::size_t i = m_scanPos; i < end && hexDigit(m_buffer[i]) >= 0; ++i, ++digits)
        size = std::min<std::uint64_t>(
            size * 16 + static_cast<std::uint64_t>(hexDigit(m_buffer[i])), std::uint64_t{1} << 62);
      if (digits == 0) {
        m_chunkState = ChunkState::Broken;
        return false;
      }
      m_scanPos = end + 2;
      m_chunkRemaining = size;
      m_chunkState = size == 0 ? ChunkState::Trailer : ChunkState::Data;
      break;
    }
    case ChunkState::Data: {
      const std::size_t take = static_cast<std::size_t>(
          std::min<std::uint64_t>(m_chunkRemaining, m_buffer.size() - m_scanPos));
      m_scanPos += take;
      m_chunkRemaining -= take;
      if (m_chunkRemaining > 0)
        return false;
      m_chunkState = ChunkState::DataEnd;
      break;
    }
    case ChunkState::DataEnd:
      if (m_buffer.size() - m_scanPos < 2)
        return false;
      if (m_buffer.compare(m_scanPos, 2, "\r\n") != 0) {
        m_chunkState = ChunkState::Broken;
        return false;
      }
      m_scanPos += 2;
      m_chunkState = ChunkState::SizeLine;
      break;
    case ChunkState::Trailer: {
      const std::size_t end = m_buffer.find("\r\n", m_scanPos);
      if (end == std::string::npos) {
        if (m_buffer.size() - m_scanPos > kMaxLine)
          m_chunkState = ChunkState::Broken;
        return false;
      }
      if (end == m_scanPos) {
        m_frameEnd = end + 2;
        return true;
      }
      m_scanPos = end + 2;
      break;
    }
    case ChunkState::Broken:
      // Damaged framing: the response ends when the server closes.
      return false;
    }
  }
}
