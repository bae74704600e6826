#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "http/HttpDecoding.h"

using namespace std::string_literals;

namespace {

// gzip (or zlib) data made by zlib's own deflate, so the decoder is checked
// against the reference encoder rather than against itself.
std::string compress(const std::string &plain, int windowBits) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&s, plain.size()) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef *>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

std::string gzip(const std::string &plain) {
  return compress(plain, 16 + MAX_WBITS);
}

std::string chunked(const std::string &data, std::size_t piece) {
  std::string out;
  char size[32];
  for (std::size_t i = 0; i < data.size(); i += piece) {
    const std::string part = data.substr(i, piece);
    std::snprintf(size, sizeof size, "%zx", part.size());
    out += size + "\r\n"s + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

} // namespace

TEST(Split, HeaderBlockEndsWithTheLastLineEnd) {
  const auto parts = HttpDecoding::splitResponse("HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore");
  EXPECT_EQ(parts.header, "HTTP/1.1 200 OK\r\nA: b\r\n");
  EXPECT_EQ(parts.body, "body\r\n\r\nmore");
}

TEST(Split, WithoutBlankLineTheTextFromTheFourthCharacterIsTheBody) {
  const auto parts = HttpDecoding::splitResponse("HTTP/1.1 200 OK\r\nno blank line");
  EXPECT_EQ(parts.header, "H");
  EXPECT_EQ(parts.body, "P/1.1 200 OK\r\nno blank line");
  EXPECT_EQ(HttpDecoding::splitResponse("ab").body, "");
}

TEST(Status, ThreeDigitsAfterTheFirstSpace) {
  const struct {
    const char *header;
    int status;
  } cases[] = {
      {"HTTP/1.1 302 Found\r\n", 302},
      {"HTTP/1.0 401 Unauthorized\r\n", 401},
      {"HTTP/1.1 2x0 OK\r\n", 0},
      {"HTTP/1.1\r\n", 0},
      {"NOSPACE\r\n", 0},
      {"HTTP/1.1 20", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(HttpDecoding::statusCode(c.header), c.status) << c.header;
}

TEST(HeaderValue, NameInAnyCaseFirstOccurrenceValueTrimmed) {
  const std::string header = "HTTP/1.1 200 OK\r\ncontent-ENCODING: gzip\r\nLocation:  /x \r\n"
                             "Location: /second\r\nX-Empty:\r\n";
  EXPECT_EQ(HttpDecoding::headerValue(header, "Content-Encoding"), "gzip");
  EXPECT_EQ(HttpDecoding::headerValue(header, "Location"), "/x");
  EXPECT_EQ(HttpDecoding::headerValue(header, "X-Empty"), "");
  EXPECT_EQ(HttpDecoding::headerValue(header, "Missing"), "");
  // The status line is never a header line.
  EXPECT_EQ(HttpDecoding::headerValue("HTTP/1.1 200 OK\r\n", "HTTP/1.1 200 OK"), "");
}

TEST(Dechunk, Cases) {
  const std::string big(40000, 'x');
  const struct {
    const char *name;
    std::string body;
    std::string decoded;
    bool complete;
  } cases[] = {
      {"one chunk", "4\r\nWiki\r\n0\r\n\r\n", "Wiki", true},
      {"two chunks and an extension", "4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n", "Wikipedia",
       true},
      {"upper-case hex and trailer", "A\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n", "0123456789", true},
      {"size of 32768 and more", "9c40\r\n" + big + "\r\n0\r\n\r\n", big, true},
      {"empty body", "", "", false},
      {"truncated before the last chunk", "4\r\nWiki\r\n", "Wiki", false},
      {"size overruns the body", "10\r\nabc", "abc", false},
      {"absurd size", "ffffffffffffffffffff\r\nabc", "abc", false},
      {"no size digits", "zz\r\nabc\r\n", "", true},
  };
  for (const auto &c : cases) {
    const auto r = HttpDecoding::dechunk(c.body);
    EXPECT_EQ(r.body, c.decoded) << c.name;
    EXPECT_EQ(r.complete, c.complete) << c.name;
  }
}

TEST(Gunzip, InflatesPassesThroughAndSurvivesDamage) {
  const std::string text = "<html>Ça marche, 100 % \x80</html>";
  EXPECT_EQ(HttpDecoding::gunzip(gzip(text)).body, text);
  // Not gzip: unchanged, as zlib's file reader hands such files back.
  for (const std::string &plain : {"plain text"s, ""s, "\x1f"s, "\x1f\x8a rest"s})
    EXPECT_EQ(HttpDecoding::gunzip(plain).body, plain);
  // Two members one after the other, then garbage that is dropped.
  EXPECT_EQ(HttpDecoding::gunzip(gzip("one ") + gzip("two") + "junk").body, "one two");

  std::string big;
  for (int i = 0; i < 20000; ++i)
    big += "line " + std::to_string(i) + "\n";
  const std::string packed = gzip(big);
  // Truncated: what was inflated so far, flagged incomplete.
  const auto cut = HttpDecoding::gunzip(packed.substr(0, packed.size() / 2));
  EXPECT_FALSE(cut.complete);
  EXPECT_GT(cut.body.size(), 0u);
  EXPECT_EQ(big.compare(0, cut.body.size(), cut.body), 0);
  // Damaged in the middle: a prefix of the text, never a crash.
  std::string damaged = packed;
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 40; ++i)
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  const auto bad = HttpDecoding::gunzip(damaged);
  EXPECT_FALSE(bad.complete);
  ASSERT_GE(bad.body.size(), 100u);
  EXPECT_EQ(bad.body.substr(0, 100), big.substr(0, 100));
  // The inflated size is bounded.
  const auto bounded = HttpDecoding::gunzip(gzip(std::string(100000, 'a')), 1000);
  EXPECT_TRUE(bounded.tooLarge);
  EXPECT_EQ(bounded.body.size(), 1000u);
}

TEST(Deflate, ZlibFramingAndRawData) {
  const std::string text = "deflated page";
  EXPECT_EQ(HttpDecoding::inflateDeflate(compress(text, MAX_WBITS)).body, text);
  EXPECT_EQ(HttpDecoding::inflateDeflate(compress(text, -MAX_WBITS)).body, text);
}

TEST(DecodeBody, ChunkedFirstThenGzip) {
  const std::string text = "<p>chunked and gzipped</p>";
  const std::string header = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                             "Content-Encoding: gzip\r\n";
  EXPECT_EQ(HttpDecoding::decodeBody(header, chunked(gzip(text), 7)).body, text);
  // The coding names in any case (RFC 9110 section 8.4.1); an unknown coding
  // passes through.
  EXPECT_EQ(
      HttpDecoding::decodeBody("HTTP/1.1 200 OK\r\nCONTENT-ENCODING: GZIP\r\n", gzip(text)).body,
      text);
  EXPECT_EQ(HttpDecoding::decodeBody("HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n", "xyz").body,
            "xyz");
  EXPECT_EQ(HttpDecoding::decodeBody("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n",
                                     compress(text, MAX_WBITS))
                .body,
            text);
  // A chunked gzip body cut short gives the text inflated so far.
  const std::string whole = chunked(gzip(std::string(5000, 'z')), 100);
  const auto cut = HttpDecoding::decodeBody(header, whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(cut.complete);
}

TEST(Utf8Declaration, CharsetParameter) {
  EXPECT_TRUE(HttpDecoding::declaresUtf8("text/html; charset=utf-8"));
  EXPECT_TRUE(HttpDecoding::declaresUtf8("text/html;charset=\"UTF-8\""));
  EXPECT_FALSE(HttpDecoding::declaresUtf8("text/html; charset=iso-8859-1"));
  EXPECT_FALSE(HttpDecoding::declaresUtf8("text/html"));
}
