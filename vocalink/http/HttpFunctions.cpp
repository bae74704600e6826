#include "http/HttpFunctions.h"

#include "common/Cp1252.h"

namespace HttpFunctions {

namespace {

std::string percentEncode(std::string_view bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out.push_back(ch);
    } else {
      // Always two digits: "%9" for a tab would swallow the next character
      // on the server's side (RFC 3986 section 2.1).
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

} // namespace

std::string EncodeWord(std::string_view word, bool utf8) {
  return percentEncode(utf8 ? cp1252::toUtf8(word) : std::string(word));
}

std::string EncodeWordFromUtf8(std::string_view utf8Word, bool utf8) {
  return percentEncode(utf8 ? std::string(utf8Word) : cp1252::fromUtf8(utf8Word));
}

} // namespace HttpFunctions
