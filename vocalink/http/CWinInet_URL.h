#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Address utilities of the HTTP client. CombineUrl makes a redirect target or
// a link absolute against the address it came from, by the reference
// resolution of RFC 3986 section 5, and leaves every character as it is (no
// percent-encoding), so a caller gets back exactly the bytes it gave.
class CWinInet_URL final {
public:
  // The style flag the client passes: resolve without encoding unsafe
  // characters. Encoding is never done, so other styles behave the same.
  static constexpr std::uint32_t kNoEncode = 0x20000000;

  // Longest address CombineUrl returns; a longer result counts as a failure.
  static constexpr std::size_t kMaxUrl = 8192;

  // strRelativeUrl resolved against strBaseUrl; empty when either is empty
  // or the result would be longer than kMaxUrl.
  static std::string CombineUrl(std::string_view strBaseUrl, std::string_view strRelativeUrl,
                                std::uint32_t Style = kNoEncode);
};
