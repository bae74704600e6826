#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "http/HttpDecoding.h"
#include "http/HttpResponseParser.h"

// One round of the HTTP response reading over arbitrary bytes: the response
// parser fed the bytes whole and in two parts split where the first byte
// says (a stream parser must give the same answer either way), then the
// header and body decoding (dechunk, gzip or deflate, UTF-8) with a small
// output limit, so a decompression bomb shows as a blow-up. Shared by the
// libFuzzer target and the corpus replay test.
namespace VocalinkHttpFuzz {

inline constexpr std::size_t kLimit = std::size_t{1} << 20;

inline void Expect(bool held) {
  if (!held)
    __builtin_trap();
}

inline HttpResponseParser::Progress FeedInParts(HttpResponseParser &parser,
                                                std::string_view bytes, std::size_t split) {
  HttpResponseParser::Progress progress = parser.feed(bytes.substr(0, split));
  if (progress == HttpResponseParser::Progress::NeedMore && split < bytes.size())
    progress = parser.feed(bytes.substr(split));
  return progress;
}

inline void RunOnce(std::string_view bytes) {
  if (bytes.empty())
    return;
  const std::string_view response = bytes.substr(1);
  const std::size_t split =
      response.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (response.size() + 1);

  HttpResponseParser whole(kLimit);
  const auto wholeProgress = whole.feed(response);
  HttpResponseParser parts(kLimit);
  const auto partsProgress = FeedInParts(parts, response, split);
  Expect(wholeProgress == partsProgress);
  Expect(whole.response() == parts.response());
  Expect(whole.status() == parts.status());
  Expect(whole.shortfall() == parts.shortfall());
  (void)whole.progressPercent();

  const HttpDecoding::SplitResult split2 = HttpDecoding::splitResponse(whole.response());
  (void)HttpDecoding::statusCode(split2.header);
  const HttpDecoding::DecodeResult decoded =
      HttpDecoding::decodeBody(split2.header, split2.body, kLimit);
  Expect(decoded.body.size() <= kLimit + HttpDecoding::kUtf8Marker.size());
  (void)HttpDecoding::dechunk(response);
  (void)HttpDecoding::gunzip(response, kLimit);
  (void)HttpDecoding::inflateDeflate(response, kLimit);
}

} // namespace VocalinkHttpFuzz
