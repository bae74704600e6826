/*
 * Splits a raw HTTP response and undoes its transfer and content codings. decodeBody reads
 * Transfer-Encoding and Content-Encoding with headerValue and removes chunked framing with
 * dechunk. It then inflates gzip or deflate bodies through zlib in inflateAll, capping the output
 * at maxOutput. Each step reports in a DecodeResult whether the body is complete or was cut at the
 * cap, and decodeBody joins the completeness of both steps. statusCode, isChunked and declaresUtf8
 * are small parsers over header text.
 */
#include "http/HttpDecoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "common/AsciiHelpers.h"
#include "http/AsciiText.h"

namespace HttpDecoding {

namespace {

using ascii::hexDigit;
using AsciiText::equalsNoCase;
using AsciiText::trimBlanks;

enum class Framing { Gzip, Zlib, Raw };

// zlib selects the wrapper by window bits: adding 16 expects a gzip header, and a negative value
// expects a bare deflate stream with no header or checksum.
int windowBits(Framing framing) {
  switch (framing) {
  case Framing::Gzip: return 16 + MAX_WBITS;
  case Framing::Zlib: return MAX_WBITS;
  case Framing::Raw: return -MAX_WBITS;
  }
  return MAX_WBITS;
}

// Checks the two gzip magic bytes, so at least two bytes are needed.
bool startsWithGzipMagic(std::string_view data) {
  return data.size() > 1 && static_cast<unsigned char>(data[0]) == 0x1f &&
         static_cast<unsigned char>(data[1]) == 0x8b;
}

// Inflates members one after the other while the remaining input starts with
// another gzip header (only for gzip framing); stops at the first damage and
// keeps what came out before it. The flag says whether any stream error
// happened before the first output byte, so deflate can retry another framing.
DecodeResult inflateAll(std::string_view input, Framing framing, std::size_t maxOutput,
                        bool &failedBeforeOutput) {
  DecodeResult result;
  failedBeforeOutput = false;
  z_stream stream{};
  if (inflateInit2(&stream, windowBits(framing)) != Z_OK) {
    result.complete = false;
    failedBeforeOutput = true;
    return result;
  }
  std::size_t offset = 0;
  // Output is produced 16 KiB at a time and appended until maxOutput bytes are reached.
  unsigned char out[16384];
  bool finished = false;
  while (!finished) {
    // zlib counts input in 32-bit units; feed large bodies in slices.
    const std::size_t slice = std::min<std::size_t>(input.size() - offset, 1u << 30);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data() + offset));
    stream.avail_in = static_cast<uInt>(slice);
    const std::size_t sliceStart = offset;
    int rc = Z_OK;
    // Inflation repeats while it fills the whole buffer, because a full buffer can mean more
    // output is pending.
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      rc = inflate(&stream, Z_NO_FLUSH);
      const std::size_t produced = sizeof out - stream.avail_out;
      // Bytes beyond maxOutput are dropped and the result is flagged tooLarge and incomplete: with
      // maxOutput 100 and 120 bytes produced at once, the first 100 are kept.
      const std::size_t room = maxOutput - result.body.size();
      result.body.append(reinterpret_cast<const char *>(out), std::min(produced, room));
      if (produced > room) {
        result.tooLarge = true;
        result.complete = false;
        inflateEnd(&stream);
        return result;
      }
    } while (rc == Z_OK && stream.avail_out == 0);
    // offset advances by the input zlib consumed from this slice.
    offset = sliceStart + (slice - stream.avail_in);
    switch (rc) {
    case Z_STREAM_END:
      // Concatenated gzip members are each inflated after a reset; with zlib or raw framing the
      // first stream end finishes.
      if (framing == Framing::Gzip && startsWithGzipMagic(input.substr(offset))) {
        inflateReset(&stream);
      } else {
        finished = true; // anything after the last member is dropped
      }
      break;
    // With no error but the slice used up, decoding continues with the next slice, or ends as
    // truncated when the whole input is consumed.
    case Z_OK:
    case Z_BUF_ERROR:
      if (offset >= input.size()) {
        // The input ended inside a stream: a truncated body.
        result.complete = false;
        finished = true;
      }
      break;
    default:
      // Only a failure before any output lets inflateDeflate retry another framing; damage found
      // later keeps the partial body.
      failedBeforeOutput = result.body.empty();
      result.complete = false;
      finished = true;
      break;
    }
  }
  inflateEnd(&stream);
  return result;
}

} // namespace

SplitResult splitResponse(std::string_view response) {
  const std::size_t p = response.find("\r\n\r\n");
  if (p == std::string_view::npos) {
    return {response.substr(0, 1), response.size() > 3 ? response.substr(3) : std::string_view{}};
  }
  return {response.substr(0, p + 2), response.substr(p + 4)};
}

// The three characters after the first space must be digits: "HTTP/1.1 404 Not Found" gives 404,
// and a missing or malformed code gives 0.
int statusCode(std::string_view header) {
  const std::size_t space = header.find(' ');
  if (space == std::string_view::npos || header.size() < space + 4)
    return 0;
  int value = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (header[i] < '0' || header[i] > '9')
      return 0;
    value = value * 10 + (header[i] - '0');
  }
  return value;
}

std::string headerValue(std::string_view header, std::string_view name) {
  // The search starts after the first CRLF, so the status line is never read as a header. The
  // first line whose name matches case-insensitively wins, with its value trimmed of blanks and
  // tabs; an absent header and an empty one both give an empty string.
  std::size_t lineStart = header.find("\r\n");
  while (lineStart != std::string_view::npos) {
    lineStart += 2;
    std::size_t lineEnd = header.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos)
      lineEnd = header.size();
    const std::string_view line = header.substr(lineStart, lineEnd - lineStart);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && equalsNoCase(line.substr(0, colon), name))
      return std::string(trimBlanks(line.substr(colon + 1)));
    if (lineEnd >= header.size())
      break;
    lineStart = lineEnd;
  }
  return {};
}

// "5\r\nhello\r\n0\r\n\r\n" gives "hello"; the zero-size chunk ends decoding, and any trailers
// after it are ignored.
DecodeResult dechunk(std::string_view body) {
  DecodeResult result;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lineEnd = body.find("\r\n", pos);
    if (lineEnd == std::string_view::npos) {
      result.complete = false;
      return result;
    }
    // Hexadecimal digits at the start of the size line; an extension after
    // them is ignored. A size too large for the body is an overrun anyway.
    std::uint64_t size = 0;
    for (std::size_t i = pos; i < lineEnd; ++i) {
      const int d = hexDigit(body[i]);
      if (d < 0)
        break;
      // The cap keeps size*16 from overflowing the 64-bit value however many digits follow.
      size = std::min<std::uint64_t>(size * 16 + static_cast<std::uint64_t>(d),
                                     std::uint64_t{1} << 62);
    }
    // A size line with no hex digits also reads as zero and ends decoding.
    if (size == 0)
      return result;
    const std::size_t dataStart = lineEnd + 2;
    const std::size_t available = body.size() - dataStart;
    // A chunk that runs past the end keeps the data that is there and marks the result incomplete.
    if (size > available) {
      result.body.append(body.substr(dataStart));
      result.complete = false;
      return result;
    }
    result.body.append(body.substr(dataStart, static_cast<std::size_t>(size)));
    // The two bytes after the data are skipped as the chunk's CRLF; going past the end means the
    // body stopped inside them.
    pos = dataStart + static_cast<std::size_t>(size) + 2;
    if (pos > body.size()) {
      result.complete = false;
      return result;
    }
  }
}

DecodeResult gunzip(std::string_view body, std::size_t maxOutput) {
  // A body without the gzip magic bytes is passed through unchanged, cut at maxOutput.
  if (!startsWithGzipMagic(body)) {
    DecodeResult same;
    same.body.assign(body.substr(0, std::min(body.size(), maxOutput)));
    same.tooLarge = body.size() > maxOutput;
    same.complete = !same.tooLarge;
    return same;
  }
  bool failedBeforeOutput = false;
  return inflateAll(body, Framing::Gzip, maxOutput, failedBeforeOutput);
}

DecodeResult inflateDeflate(std::string_view body, std::size_t maxOutput) {
  bool failedBeforeOutput = false;
  // HTTP's "deflate" is the zlib-wrapped format, but a bare deflate stream is accepted too; the
  // raw retry happens only when zlib failed before producing output.
  DecodeResult zlibResult = inflateAll(body, Framing::Zlib, maxOutput, failedBeforeOutput);
  if (!failedBeforeOutput)
    return zlibResult;
  return inflateAll(body, Framing::Raw, maxOutput, failedBeforeOutput);
}

bool isChunked(std::string_view transferEncoding) {
  // Only the last listed coding counts: "gzip, chunked" is chunked, "chunked, gzip" is not.
  const std::size_t comma = transferEncoding.rfind(',');
  const std::string_view last =
      comma == std::string_view::npos ? transferEncoding : transferEncoding.substr(comma + 1);
  return equalsNoCase(trimBlanks(last), "chunked");
}

bool declaresUtf8(std::string_view contentType) {
  // The first charset parameter decides, with quotes removed: "text/html; charset="UTF-8"" gives
  // true, while "charset=latin1" or no charset gives false.
  std::size_t pos = contentType.find(';');
  while (pos != std::string_view::npos) {
    const std::size_t next = contentType.find(';', pos + 1);
    std::string_view param = contentType.substr(
        pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
    const std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && equalsNoCase(trimBlanks(param.substr(0, eq)), "charset")) {
      std::string_view value = trimBlanks(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return equalsNoCase(value, "utf-8") || equalsNoCase(value, "utf8");
    }
    pos = next;
  }
  return false;
}

DecodeResult decodeBody(std::string_view header, std::string_view body, std::size_t maxOutput) {
  DecodeResult result;
  // Chunked framing is removed before any content coding is undone.
  if (isChunked(headerValue(header, "Transfer-Encoding"))) {
    result = dechunk(body);
  } else {
    result.body.assign(body);
  }
  const std::string coding = headerValue(header, "Content-Encoding");
  DecodeResult inflated;
  if (equalsNoCase(coding, "gzip") || equalsNoCase(coding, "x-gzip")) {
    inflated = gunzip(result.body, maxOutput);
  } else if (equalsNoCase(coding, "deflate")) {
    inflated = inflateDeflate(result.body, maxOutput);
  } else {
    // Any other or absent content coding returns the dechunked body as it is.
    return result;
  }
  // The inflated body counts as complete only if both the dechunking and the inflating were.
  inflated.complete = inflated.complete && result.complete;
  return inflated;
}

} // namespace HttpDecoding
