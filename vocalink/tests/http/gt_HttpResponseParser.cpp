#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "http/HttpDecoding.h"
#include "http/HttpResponseParser.h"

namespace {

using Progress = HttpResponseParser::Progress;

// Feeds the response whole, one byte at a time and split at random points,
// and checks that every way ends in the same state.
struct Fed {
  Progress last = Progress::NeedMore;
  std::size_t completedAt = 0; // bytes fed when Complete was first reported
};

Fed feedInPieces(HttpResponseParser &parser, const std::string &bytes,
                 const std::vector<std::size_t> &cuts) {
  Fed fed;
  std::size_t pos = 0;
  auto feedTo = [&](std::size_t end) {
    fed.last = parser.feed(std::string_view(bytes).substr(pos, end - pos));
    pos = end;
    if (fed.last == Progress::Complete && fed.completedAt == 0)
      fed.completedAt = pos;
  };
  for (std::size_t cut : cuts)
    feedTo(cut);
  if (pos < bytes.size())
    feedTo(bytes.size());
  return fed;
}

std::vector<std::vector<std::size_t>> splittings(std::size_t size, unsigned seed) {
  std::vector<std::size_t> oneByte;
  for (std::size_t i = 1; i < size; ++i)
    oneByte.push_back(i);
  std::mt19937 random(seed);
  std::vector<std::size_t> randomCuts;
  for (std::size_t i = 1; i < size; ++i)
    if (random() % 5 == 0)
      randomCuts.push_back(i);
  return {{}, oneByte, randomCuts};
}

const unsigned kSeed = std::random_device{}();

} // namespace

TEST(ResponseParser, FramingDecidesCompletionWhicheverWayTheBytesArrive) {
  std::printf("random split seed %u\n", kSeed);
  const std::string withLength = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
  const std::string twoBytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab";
  const std::string chunkedWhole =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n0\r\nX: y\r\n\r\n";
  const std::string chunkedOpen =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n";
  const std::string zeroLength = "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n";
  const std::string finalAfterInterim = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx";
  const struct {
    const char *name;
    std::string bytes;
    bool complete;
    std::string response; // response() once all bytes are fed
  } cases[] = {
      {"content length", withLength, true, withLength},
      {"content length with extra bytes after it", twoBytes + "EXTRA", true, twoBytes},
      {"chunked with trailer", chunkedWhole + "after", true, chunkedWhole},
      {"chunked but not finished", chunkedOpen, false, chunkedOpen},
      {"no length: waits for the close", "HTTP/1.1 200 OK\r\n\r\nbody", false,
       "HTTP/1.1 200 OK\r\n\r\nbody"},
      {"no body for 304", "HTTP/1.1 304 Not Modified\r\n\r\n", true,
       "HTTP/1.1 304 Not Modified\r\n\r\n"},
      {"zero length", zeroLength, true, zeroLength},
      {"interim 100 is skipped", "HTTP/1.1 100 Continue\r\n\r\n" + finalAfterInterim, true,
       finalAfterInterim},
  };
  for (const auto &c : cases) {
    for (const auto &cuts : splittings(c.bytes.size(), kSeed)) {
      HttpResponseParser parser;
      const Fed fed = feedInPieces(parser, c.bytes, cuts);
      EXPECT_EQ(fed.last == Progress::Complete, c.complete)
          << c.name << ", " << cuts.size() << " cuts";
      EXPECT_EQ(parser.response(), c.response) << c.name;
    }
  }
}

// RFC 9112 section 4 (the status line) and section 6.3 item 5 (a Content-Length that is not
// one valid number, without a transfer coding, is an unrecoverable error): such an answer is
// refused whichever way its bytes arrive, and nothing of it is taken for a page.
TEST(ResponseParser, MalformedAnswersAreRefused) {
  const struct {
    const char *name;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"no status line", "<html><body>\r\n\r\npage</body></html>", true},
      {"no status line, a blank line first", "\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", true},
      {"status line without a code", "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nok", true},
      {"status code of two digits", "HTTP/1.1 20 OK\r\n\r\nok", true},
      {"length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\nbody", true},
      {"two different lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nbody!", true},
      {"a list of lengths", "HTTP/1.1 200 OK\r\nContent-Length: 4, 5\r\n\r\nbody!", true},
      {"the same length twice",
       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\ncontent-length: 4\r\n\r\nbody", false},
      {"a transfer coding overrides a bad length",
       "HTTP/1.1 200 OK\r\nContent-Length: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       false},
      {"status line without a reason phrase", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", false},
  };
  for (const auto &c : cases) {
    for (const auto &cuts : splittings(c.bytes.size(), kSeed)) {
      HttpResponseParser parser;
      const Fed fed = feedInPieces(parser, c.bytes, cuts);
      EXPECT_EQ(fed.last == Progress::Malformed, c.refused)
          << c.name << ", " << cuts.size() << " cuts";
      EXPECT_EQ(parser.malformation().empty(), !c.refused) << c.name;
      // However the bytes came, a refused answer keeps nothing to show.
      if (c.refused) {
        EXPECT_TRUE(parser.response().empty()) << c.name;
      } else {
        EXPECT_EQ(fed.last, Progress::Complete) << c.name;
      }
    }
  }
}

TEST(ResponseParser, HeaderFieldsTheClientActsOn) {
  HttpResponseParser parser;
  parser.feed("HTTP/1.1 200 OK\r\nset-cookie: a=1; path=/\r\nSet-Cookie: b=2;Path=/x\r\n"
              "Set-Cookie: whole=line\r\nContent-Type: text/html; charset=UTF-8\r\n"
              "Connection: close\r\nContent-Length: 400\r\n\r\n");
  EXPECT_EQ(parser.cookies(), (std::vector<std::string>{"a=1", "b=2", "whole=line"}));
  EXPECT_TRUE(parser.utf8Declared());
  EXPECT_TRUE(parser.connectionClose());
  EXPECT_EQ(parser.status(), 200);
  EXPECT_EQ(parser.progressPercent(), 0);
  parser.feed(std::string(2, 'x')); // 2 of 400 bytes: 0.5 % rounds to even, 0
  EXPECT_EQ(parser.progressPercent(), 0);
  parser.feed(std::string(4, 'x')); // 6: 1.5 % rounds to 2
  EXPECT_EQ(parser.progressPercent(), 2);
  parser.feed(std::string(394, 'x'));
  EXPECT_EQ(parser.progressPercent(), 100);
  EXPECT_TRUE(parser.complete());

  HttpResponseParser old;
  old.feed("HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_TRUE(old.connectionClose());
  EXPECT_FALSE(old.utf8Declared());
  EXPECT_FALSE(old.progressPercent().has_value());
}

TEST(ResponseParser, SizeLimitStopsAHugeResponse) {
  HttpResponseParser parser(1000);
  EXPECT_EQ(parser.feed("HTTP/1.1 200 OK\r\n\r\n"), Progress::NeedMore);
  EXPECT_EQ(parser.feed(std::string(900, 'a')), Progress::NeedMore);
  EXPECT_EQ(parser.feed(std::string(900, 'a')), Progress::TooLarge);
  // A header block with no end is bounded the same way.
  HttpResponseParser endless(1000);
  EXPECT_EQ(endless.feed("HTTP/1.1 200 OK\r\n" + std::string(2000, 'h')), Progress::TooLarge);
}

TEST(ResponseParser, InterimResponsesAreCountedAndCapped) {
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  const std::string bulkyInterim =
      "HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(300, 'l') + ">; rel=preload\r\n\r\n";
  const std::string final = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  auto repeated = [](const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += s;
    return out;
  };
  const struct {
    const char *name;
    std::string bytes;
    Progress expected;
    std::size_t maxBytes = HttpResponseParser::kDefaultMaxResponse;
  } cases[] = {
      {"ten interim answers, then the page", repeated(interim, 10) + final, Progress::Complete},
      {"an endless stream of 100 Continue", repeated(interim, 200), Progress::TooManyInterim},
      {"eleven interim answers before the page", repeated(interim, 11) + final,
       Progress::TooManyInterim},
      // Four interim answers of some 350 bytes pass a limit of 1000 bytes, though none of
      // them stays in the buffer.
      {"interim answers fill the size limit", repeated(bulkyInterim, 4) + final, Progress::TooLarge,
       1000},
  };
  for (const auto &c : cases) {
    for (const auto &cuts : splittings(c.bytes.size(), kSeed)) {
      HttpResponseParser parser(c.maxBytes);
      const Fed fed = feedInPieces(parser, c.bytes, cuts);
      EXPECT_EQ(fed.last, c.expected) << c.name << ", " << cuts.size() << " cuts";
      if (c.expected == Progress::Complete)
        EXPECT_EQ(parser.response(), final) << c.name;
      else // once refused, always refused
        EXPECT_EQ(parser.feed(final), c.expected) << c.name;
    }
  }
}

TEST(ResponseParser, ShortfallTellsWhatACloseWouldCutOff) {
  using Shortfall = HttpResponseParser::Shortfall;
  const std::string kChunkedHeader = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const struct {
    const char *name;
    std::string bytes;
    Shortfall expected;
  } cases[] = {
      {"nothing received", "", Shortfall::None},
      {"cut in the status line", "HTTP/1.1 20", Shortfall::Header},
      {"cut in the header block", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n", Shortfall::Header},
      {"cut after an interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n",
       Shortfall::Header},
      {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01234",
       Shortfall::Body},
      {"no body yet", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", Shortfall::Body},
      {"whole body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", Shortfall::None},
      {"no length: the close ends it", "HTTP/1.1 200 OK\r\n\r\nbody", Shortfall::None},
      {"length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\nb",
       Shortfall::None},
      {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", Shortfall::None},
      {"chunk cut inside", kChunkedHeader + "10\r\nonly-part", Shortfall::Chunks},
      {"chunk cut before its line end", kChunkedHeader + "4\r\nabcd", Shortfall::Chunks},
      {"cut between chunks", kChunkedHeader + "4\r\nabcd\r\n", Shortfall::Chunks},
      {"chunk size cut", kChunkedHeader + "4\r\nabcd\r\n1", Shortfall::Chunks},
      {"no chunk yet", kChunkedHeader, Shortfall::Chunks},
      {"damaged chunk framing", kChunkedHeader + "zz\r\nabcd", Shortfall::Chunks},
      {"last chunk without the blank line", kChunkedHeader + "4\r\nabcd\r\n0\r\n",
       Shortfall::Chunks},
      {"every chunk", kChunkedHeader + "4\r\nabcd\r\n0\r\n\r\n", Shortfall::None},
  };
  for (const auto &c : cases) {
    for (const auto &cuts : splittings(c.bytes.size(), kSeed)) {
      HttpResponseParser parser;
      feedInPieces(parser, c.bytes, cuts);
      EXPECT_EQ(parser.shortfall(), c.expected) << c.name << ", " << cuts.size() << " cuts";
    }
  }
}

TEST(ResponseParser, LongHeaderBlockIsAccepted) {
  // More than 32 767 characters of headers.
  std::string head = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 2000; ++i)
    head += "X-Filler-" + std::to_string(i) + ": " + std::string(20, 'f') + "\r\n";
  head += "Set-Cookie: late=1\r\nContent-Length: 3\r\n\r\nabc";
  HttpResponseParser parser;
  EXPECT_EQ(parser.feed(head), Progress::Complete);
  EXPECT_EQ(parser.cookies(), std::vector<std::string>{"late=1"});
}

// Hostile bytes never crash a decoder or the parser, whatever their shape.
TEST(Robustness, RandomBytesEverywhere) {
  std::mt19937 random(kSeed);
  std::printf("random bytes seed %u\n", kSeed);
  const std::string prefixes[] = {"", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                  "HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n",
                                  std::string("\x1f\x8b\x08\x00", 4)};
  for (int round = 0; round < 400; ++round) {
    std::string bytes = prefixes[round % 4];
    const std::size_t size = random() % 600;
    const char alphabet[] = "0123456789abcdefABCDEF\r\n;: \x1f\x8b\xC3\xE2\xF0\xFF";
    for (std::size_t i = 0; i < size; ++i)
      bytes.push_back(random() % 3 ? alphabet[random() % (sizeof alphabet - 1)]
                                   : static_cast<char>(random() % 256));
    HttpResponseParser parser(4096);
    for (std::size_t i = 0; i < bytes.size(); i += 1 + random() % 7)
      parser.feed(std::string_view(bytes).substr(i, 1 + random() % 7));
    const auto parts = HttpDecoding::splitResponse(parser.response());
    const auto decoded = HttpDecoding::decodeBody(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n", parts.body,
        1 << 20);
    std::string page = decoded.body + bytes;
    (void)cp1252::decodeUtf8(page);
    HttpDecoding::dechunk(bytes);
    HttpDecoding::gunzip(bytes);
    HttpDecoding::inflateDeflate(bytes);
    HttpDecoding::statusCode(bytes);
    HttpDecoding::headerValue(bytes, "Location");
  }
  SUCCEED();
}
