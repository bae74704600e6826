/*
 * Checks the text builders and reply parsers for the IP publishing service. Publish and lookup
 * requests are compared byte for byte, and reply markers are matched at the start of the reply.
 * Chunked bodies are decoded, and an address is pulled from between the markers of a whole HTTP
 * reply. A seeded run of random bytes after a chunked header checks that bad replies give an
 * answer and no growth. When no address is found, AddressFromReply returns a single space, never
 * an empty string.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/BeaconProtocol.h"

using namespace BeaconProtocol;

TEST(BeaconProtocol, PublishRequestEndsWithLineFeedThenCarriageReturn) {
  // The request ends in LF then CR, the reverse of the usual HTTP line end, and the comparison
  // holds it to that order.
  EXPECT_EQ(PublishRequest("alice", "s3cret"), "Login alice Password s3cret\n\r");
}

TEST(BeaconProtocol, LookupRequestAsTheServiceExpectsIt) {
  // The password goes into the query exactly as given: the blank in "p w" is not escaped.
  EXPECT_EQ(LookupRequest("alice", "p w", "ip.example.org"),
            "GET /checkip2.php?login=alice&pass=p w&Submit=Login HTTP/1.1\r\n"
            "Accept: */*\r\nHost: ip.example.org\r\nConnection: close\r\n\r\n");
  // A port other than 80 belongs in the Host header (RFC 7230, 5.4).
  EXPECT_NE(LookupRequest("a", "b", "127.0.0.1", 8080).find("\r\nHost: 127.0.0.1:8080\r\n"),
            std::string::npos);
}

TEST(BeaconProtocol, ReplyMarkers) {
  // A failure needs the whole three-character marker, so "10" alone is not one.
  EXPECT_TRUE(IsFailureReply("102 bad login"));
  EXPECT_FALSE(IsFailureReply("10"));
  EXPECT_TRUE(IsAcceptedReply("100 OK"));
  // The marker must open the reply: a "100" later in a status line does not count.
  EXPECT_FALSE(IsAcceptedReply("HTTP/1.1 100"));
}

TEST(BeaconProtocol, DecodeChunkedCases) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
  };
  // The decoder keeps whatever it could read. A missing zero chunk still yields the data. A size
  // of 0x10 (16) over five remaining bytes yields those five. A size that is not hex, has no line
  // end, or overflows yields nothing.
  const Case cases[] = {
      {"two chunks", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
      {"upper-case hex", "A\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
      {"no terminating chunk", "3\r\nabc\r\n", "abc"},
      {"size beyond the text", "10\r\nshort", "short"},
      {"not a size", "zz\r\nabc\r\n", ""},
      {"no line end", "5", ""},
      {"empty", "", ""},
      {"huge size", "ffffffffffffffffffff\r\nabc\r\n", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DecodeChunked(c.in), c.out) << c.name;
}

TEST(BeaconProtocol, AddressFromReplyCases) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                           "Transfer-Encoding: chunked\r\n\r\n";
  const std::string page = "<html>Your host IP:<b>203.0.113.7</b></html>";
  // The page in two chunks, split inside the marker.
  const std::string first = page.substr(0, 20), second = page.substr(20);
  // Writes chunk sizes in lower-case hex as chunk headers need them, e.g. 20 becomes "14".
  auto hex = [](std::size_t n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%zx", n);
    return std::string(buffer);
  };
  const std::string chunked = head + hex(first.size()) + "\r\n" + first + "\r\n" +
                              hex(second.size()) + "\r\n" + second + "\r\n0\r\n\r\n";
  EXPECT_EQ(AddressFromReply(chunked), "203.0.113.7");
  // No marker in the page gives the single-space answer, and so do markers with nothing between
  // them.
  EXPECT_EQ(AddressFromReply(head + "1a\r\n<html>no address</html>\r\n0\r\n\r\n"), " ");
  EXPECT_EQ(AddressFromReply(head + "b\r\nIP:<b></b>x\r\n0\r\n\r\n"), " ");
  // A body sized by Content-Length is read as plain text rather than as chunks.
  EXPECT_EQ(AddressFromReply("HTTP/1.1 200 OK\r\nContent-Length: 44\r\n\r\n" + page),
            "203.0.113.7");
  EXPECT_EQ(AddressFromReply(""), " ");
  // Without the blank line that ends the headers, no body is searched, even though the marker is
  // present.
  EXPECT_EQ(AddressFromReply("garbage without a blank line IP:<b>1.2.3.4</b>"), " ");
}

TEST(BeaconProtocol, HostileRepliesEndQuietly) {
  // A fixed seed makes every run see the same 500 inputs.
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 500; ++round) {
    std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const int length = round % 64;
    // One byte in five is drawn from the 18 characters of hex digits, CR and LF, so chunk sizes
    // and line ends come up often. The rest are any byte.
    for (int i = 0; i < length; ++i)
      text += static_cast<char>(i % 5 == 0 ? "0123456789abcdef\r\n"[byte(random) % 18]
                                           : static_cast<char>(byte(random)));
    const std::string address = AddressFromReply(text);
    // The answer is never empty, since the fallback is a space, and decoding never produces more
    // bytes than it was given.
    EXPECT_FALSE(address.empty());
    EXPECT_LE(DecodeChunked(text).size(), text.size());
  }
}
