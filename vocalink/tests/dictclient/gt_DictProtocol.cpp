/*
 * GoogleTest cases for the DICT client. They cover address parsing, quoting of words into
 * commands, the streaming reply parser and the DictSession state machine. The parser tests feed
 * the same bytes whole, byte by byte and in random pieces to show that replies do not depend on
 * how data arrives. The session tests pass server bytes to receive and check the commands sent
 * back, the final state, the failure text and the gathered answer.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictclient/DictAddress.h"
#include "dictclient/DictProtocol.h"
#include "dictclient/DictResponseParser.h"
#include "dictclient/DictSession.h"

namespace {

// ---- addresses -------------------------------------------------------------

struct AddressCase {
  const char *name;
  const char *text;
  const char *host; // nullptr: refused
  // Expected port; 2628 where the address names none.
  int port;
  const char *database;
};

// Several refused cases would carry a blank, quote, line break or slash from the database into a
// command line.
const AddressCase kAddressCases[] = {
    {"default port", "dict://dict.org/wn", "dict.org", 2628, "wn"},
    {"given port", "dict://localhost:2629/fd-spa-eng", "localhost", 2629, "fd-spa-eng"},
    {"scheme in capitals", "DICT://Dict.Org/gcide", "Dict.Org", 2628, "gcide"},
    {"all databases", "dict://dict.org/*", "dict.org", 2628, "*"},
    {"first database with the word", "dict://dict.org/!", "dict.org", 2628, "!"},
    {"IPv6", "dict://[::1]:2700/wn", "::1", 2700, "wn"},
    {"blanks around", "  dict://dict.org/wn ", "dict.org", 2628, "wn"},
    {"other scheme", "http://dict.org/wn", nullptr, 0, nullptr},
    {"no database", "dict://dict.org", nullptr, 0, nullptr},
    {"empty database", "dict://dict.org/", nullptr, 0, nullptr},
    {"database with a blank", "dict://dict.org/w n", nullptr, 0, nullptr},
    {"database with a quote", "dict://dict.org/w\"n", nullptr, 0, nullptr},
    {"database with a line break", "dict://dict.org/wn\r\nQUIT", nullptr, 0, nullptr},
    {"database with a further slash", "dict://dict.org/wn/x", nullptr, 0, nullptr},
    {"no host", "dict:///wn", nullptr, 0, nullptr},
    {"user info", "dict://user@dict.org/wn", nullptr, 0, nullptr},
    {"port zero", "dict://dict.org:0/wn", nullptr, 0, nullptr},
    {"port too large", "dict://dict.org:65536/wn", nullptr, 0, nullptr},
    {"port not a number", "dict://dict.org:abc/wn", nullptr, 0, nullptr},
    {"empty port", "dict://dict.org:/wn", nullptr, 0, nullptr},
    {"unclosed IPv6", "dict://[::1/wn", nullptr, 0, nullptr},
};

TEST(DictAddress, ReadsGoodAddressesAndRefusesBadOnes) {
  for (const AddressCase &c : kAddressCases) {
    SCOPED_TRACE(c.name);
    const ParsedDictAddress parsed = parseDictAddress(c.text);
    // A refused address must carry no address and a non-empty error text.
    if (!c.host) {
      EXPECT_FALSE(parsed.address);
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    // ASSERT stops this case and prints the parser's error for an address that should have been
    // read.
    ASSERT_TRUE(parsed.address) << parsed.error;
    EXPECT_EQ(parsed.address->host, c.host);
    EXPECT_EQ(parsed.address->port, c.port);
    EXPECT_EQ(parsed.address->database, c.database);
  }
}

TEST(DictAddress, AuthorityBracketsIpv6) {
  // The authority is host:port, with an IPv6 host put back in brackets.
  EXPECT_EQ(parseDictAddress("dict://dict.org/wn").address->authority(), "dict.org:2628");
  EXPECT_EQ(parseDictAddress("dict://[::1]:26/wn").address->authority(), "[::1]:26");
}

// ---- commands and words ----------------------------------------------------

TEST(DictProtocol, QuotesWordsThatAreNotAtoms) {
  // Atoms, including UTF-8 bytes, go out as they are. Any other word is wrapped in double quotes,
  // with a backslash before each quote and backslash. CR and LF each become a blank: "x\r\nQUIT"
  // gives "x  QUIT", so the word cannot start a second command.
  const struct {
    const char *name, *word, *sent;
  } cases[] = {
      {"atom", "house", "house"},
      {"UTF-8 atom", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"blank", "ice cream", "\"ice cream\""},
      {"double quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"single quote", "o'clock", "\"o'clock\""},
      {"backslash", "a\\b", "\"a\\\\b\""},
      {"empty", "", "\"\""},
      {"line break cannot start a command", "x\r\nQUIT", "\"x  QUIT\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DictProtocol::quoteWord(c.word), c.sent);
  }
  // Each command ends in CRLF, and only the word is quoted.
  EXPECT_EQ(DictProtocol::defineCommand("wn", "ice cream"), "DEFINE wn \"ice cream\"\r\n");
  EXPECT_EQ(DictProtocol::matchCommand("*", "lev", "hous"), "MATCH * lev hous\r\n");
  EXPECT_EQ(DictProtocol::clientCommand("Vocalink"), "CLIENT Vocalink\r\n");
}

TEST(DictProtocol, SplitsQuotedWordsBackAgain) {
  // Whatever quoteWord sends, a server's splitting gives back.
  for (const char *word : {"house", "ice cream", "say \"hi\"", "a\\b", "o'clock", ""}) {
    // The trailing " wn" proves the quoted word ends exactly where the quoting closes.
    const auto words = DictProtocol::splitWords(DictProtocol::quoteWord(word) + " wn");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[0], word);
  }
  // Single quotes group words too, as servers use them for database titles.
  const auto words = DictProtocol::splitWords("\"ice cream\" wn 'WordNet (r) 3.0'");
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::vector<std::string>{"ice cream", "wn", "WordNet (r) 3.0"}));
  // An unclosed quote yields no words at all.
  EXPECT_FALSE(DictProtocol::splitWords("\"unclosed wn"));
  // The message id is the last angle-bracketed item; <auth.mime> is skipped, and a banner without
  // one gives an empty id.
  EXPECT_EQ(DictProtocol::bannerMessageId("dictd 1.13 <auth.mime> <0.7014.1797@vm>"),
            "<0.7014.1797@vm>");
  EXPECT_EQ(DictProtocol::bannerMessageId("no id"), "");
}

// ---- the response parser ---------------------------------------------------

// A conversation's replies, as RFC 2229 shows them, with a dot-stuffed line,
// an empty line, UTF-8 text and one bare LF line end.
const std::string kReplies = "220 srv <auth.mime> <1.2@srv>\r\n"
                             "250 ok\r\n"
                             "150 1 definitions retrieved\r\n"
                             "151 \"casa\" fd-spa-eng \"Spanish-English\"\r\n"
                             "casa /k\xCB\x88"
                             "asa/\r\n"
                             "..dotted\r\n"
                             "\r\n"
                             "house\n"
                             ".\r\n"
                             "250 ok\r\n"
                             "552 no match\r\n";

// Feeds each piece and drains every complete reply before the next piece; last keeps the result of
// the final next call, which is NeedMore once all input is used.
std::vector<DictReply> readAll(const std::vector<std::string> &pieces,
                               DictResponseParser::Result &last) {
  DictResponseParser parser;
  std::vector<DictReply> replies;
  for (const std::string &piece : pieces) {
    parser.feed(piece);
    DictReply reply;
    while ((last = parser.next(reply)) == DictResponseParser::Result::Reply)
      replies.push_back(reply);
  }
  return replies;
}

// Six replies: 220, 250, 150, 151 with a body, 250 and 552. The body turns CRLF and the bare LF
// into "\n", undoes "..dotted" and keeps the empty line; the terminating dot is not part of it.
void expectReplies(const std::vector<DictReply> &replies) {
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[0].code, 220);
  EXPECT_EQ(replies[0].text, "srv <auth.mime> <1.2@srv>");
  EXPECT_EQ(replies[2].code, 150);
  EXPECT_FALSE(replies[2].hasBody);
  EXPECT_EQ(replies[3].code, 151);
  EXPECT_TRUE(replies[3].hasBody);
  EXPECT_EQ(replies[3].text, "\"casa\" fd-spa-eng \"Spanish-English\"");
  EXPECT_EQ(replies[3].body, "casa /k\xCB\x88"
                             "asa/\n.dotted\n\nhouse\n");
  EXPECT_EQ(replies[4].code, 250);
  EXPECT_EQ(replies[5].code, 552);
  EXPECT_EQ(replies[5].text, "no match");
}

TEST(DictResponseParser, ReadsRepliesWholeBytewiseAndSplitAnywhere) {
  DictResponseParser::Result last{};
  expectReplies(readAll({kReplies}, last));
  EXPECT_EQ(last, DictResponseParser::Result::NeedMore);

  std::vector<std::string> bytes;
  for (char c : kReplies)
    bytes.emplace_back(1, c);
  expectReplies(readAll(bytes, last));

  // The seed is printed through SCOPED_TRACE, so a failing random split can be reproduced.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < kReplies.size()) {
      // Pieces of 1 to 20 bytes, the last one cut short by substr at the end of the input.
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 20)(random);
      pieces.push_back(kReplies.substr(at, n));
      at += n;
    }
    expectReplies(readAll(pieces, last));
  }
}

// Without dot stuffing, "..x" and ".." stay as sent; with it, one leading dot is removed only
// where two or more start the line.
TEST(DictResponseParser, UndoesDotStuffingOnlyWhereTheServerDoesIt) {
  const std::string block = "151 \".22\" wn \"WordNet\"\r\n"
                            ".22\r\n"
                            "..x\r\n"
                            "... ago\r\n"
                            "..\r\n"
                            ".\r\n";
  const struct {
    const char *name;
    bool stuffed;
    const char *body;
  } cases[] = {
      // A doubled dot loses one; a single one cannot be stuffing and stays.
      {"server that doubles a leading dot", true, ".22\n.x\n.. ago\n.\n"},
      {"server that sends stored lines as they are", false, ".22\n..x\n... ago\n..\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DictResponseParser parser;
    parser.setDotStuffed(c.stuffed);
    parser.feed(block);
    DictReply reply;
    ASSERT_EQ(parser.next(reply), DictResponseParser::Result::Reply);
    EXPECT_EQ(reply.body, c.body);
  }
}

// Each input is refused on the first next call, with an error text.
TEST(DictResponseParser, RefusesWhatIsNotAReply) {
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"HTTP answer", "HTTP/1.1 200 OK\r\n"},      {"code with letters", "2x0 ok\r\n"},
      {"code of four digits", "2500 ok\r\n"},      {"code out of range", "650 ok\r\n"},
      {"no blank after the code", "250ok\r\n"},    {"empty line", "\r\n"},
      {"NUL bytes", std::string("\0\0\0\r\n", 5)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DictResponseParser parser;
    parser.feed(c.bytes);
    DictReply reply;
    EXPECT_EQ(parser.next(reply), DictResponseParser::Result::Malformed);
    EXPECT_FALSE(parser.error().empty());
    // It stays refused.
    parser.feed("250 ok\r\n");
    EXPECT_EQ(parser.next(reply), DictResponseParser::Result::Malformed);
  }
}

TEST(DictResponseParser, BoundsTheBytesItTakes) {
  DictResponseParser parser(1000);
  // The 150 line is a plain reply; the 151 line opens a body that the following lines never close.
  parser.feed("150 1 definitions\r\n151 \"x\" wn \"WordNet\"\r\n");
  DictReply reply;
  EXPECT_EQ(parser.next(reply), DictResponseParser::Result::Reply);
  // 100 lines of 42 bytes make 4200 bytes, past the bound of 1000.
  for (int i = 0; i < 100; ++i)
    parser.feed("a line of text that never ends its block\r\n");
  EXPECT_EQ(parser.next(reply), DictResponseParser::Result::TooLarge);
  EXPECT_GT(parser.received(), 1000u);

  // A line without an end is bound the same way.
  DictResponseParser endless(1000);
  // 100 times 50 bytes with no line end make 5000 bytes, so the bound applies to the unfinished
  // line as well.
  for (int i = 0; i < 100; ++i)
    endless.feed(std::string(50, 'x'));
  EXPECT_EQ(endless.next(reply), DictResponseParser::Result::TooLarge);
}

// ---- the session -----------------------------------------------------------

TEST(DictSession, LookupAsksDefineThenBothMatchesThenQuits) {
  DictSession session(DictSession::Request::Lookup, "wn", "ice cream");
  // All four commands go out together after the banner, and the banner's message id is kept.
  DictSession::Step step = session.receive("220 srv <auth.mime> <7.8@srv>\r\n");
  EXPECT_EQ(step.send, "CLIENT Vocalink\r\n"
                       "DEFINE wn \"ice cream\"\r\n"
                       "MATCH wn prefix \"ice cream\"\r\n"
                       "MATCH wn lev \"ice cream\"\r\n");
  EXPECT_EQ(session.messageId(), "<7.8@srv>");
  // The replies in order: 250 to CLIENT, the definition, 250 ending DEFINE, then the prefix
  // matches with their 250.
  const char *replies[] = {"250 ok\r\n",
                           "150 1 definitions retrieved\r\n"
                           "151 \"ice cream\" wn \"WordNet (r) 3.0 (2006)\"\r\n"
                           "ice cream\r\n    n 1: frozen dessert\r\n.\r\n",
                           "250 ok\r\n",
                           "152 1 matches found\r\nwn \"ice cream\"\r\n.\r\n250 ok\r\n"};
  for (const char *reply : replies) {
    step = session.receive(reply);
    EXPECT_EQ(step.state, DictSession::State::Running);
    EXPECT_EQ(step.send, "");
  }
  // The last reply, to the lev MATCH, finishes the request and sends QUIT; the lev matches come
  // from it.
  step = session.receive("152 1 matches found\r\nwn \"ice-cream\"\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(step.state, DictSession::State::Done);
  EXPECT_EQ(step.send, "QUIT\r\n");

  const DictAnswer &a = session.answer();
  ASSERT_EQ(a.definitions.size(), 1u);
  EXPECT_EQ(a.definitions[0].headword, "ice cream");
  EXPECT_EQ(a.definitions[0].databaseTitle, "WordNet (r) 3.0 (2006)");
  EXPECT_EQ(a.definitions[0].text, "ice cream\n    n 1: frozen dessert\n");
  ASSERT_EQ(a.levMatches.size(), 1u);
  EXPECT_EQ(a.levMatches[0].headword, "ice-cream");
  // Nothing is read once the request is done.
  EXPECT_EQ(session.receive("garbage\r\n").state, DictSession::State::Running);
  EXPECT_EQ(session.state(), DictSession::State::Done);
}

TEST(DictSession, KeepsDictdsLinesAsTheyAre) {
  // "dictd" must stand as a whole word, so "mydictd" does not count.
  EXPECT_TRUE(DictProtocol::bannerNamesDictd("vm dictd 1.13.0/rf on Linux <auth.mime> <0.1@vm>"));
  EXPECT_TRUE(DictProtocol::bannerNamesDictd("dictd 1.12.1/rf on Linux 4.19"));
  EXPECT_FALSE(DictProtocol::bannerNamesDictd("mydictd 1.0 <1@x>"));
  EXPECT_FALSE(DictProtocol::bannerNamesDictd("srv <auth.mime> <1@x>"));

  for (const bool dictd : {true, false}) {
    SCOPED_TRACE(dictd ? "dictd" : "another server");
    DictSession session(DictSession::Request::Lookup, "fd", "ago");
    session.receive(dictd ? "220 vm dictd 1.13.0/rf on Linux <auth.mime> <0.1@vm>\r\n"
                          : "220 srv <auth.mime> <0.1@srv>\r\n");
    session.receive(
        "250 ok\r\n150 1\r\n151 \" ago\" fd \"FreeDict\"\r\n... ago\r\n.\r\n250 ok\r\n");
    ASSERT_EQ(session.answer().definitions.size(), 1u);
    // With dictd the line stays "... ago"; with another server one dot is removed, giving "..
    // ago".
    EXPECT_EQ(session.answer().definitions[0].text, dictd ? "... ago\n" : ".. ago\n");
  }
}

// A failure names either a fixed message or the reply line the session could not use.
TEST(DictSession, BrokenListsAndClosesFail) {
  const struct {
    const char *name;
    std::string bytes;
    const char *failure;
  } cases[] = {
      {"match line with one word",
       "220 s\r\n250 ok\r\n552 no match\r\n152 1 matches\r\nwn\r\n.\r\n250 ok\r\n",
       "The DICT server sent an invalid match list"},
      {"definition without a database", "220 s\r\n250 ok\r\n150 1\r\n151 \"x\"\r\nx\r\n.\r\n",
       "The DICT server sent an invalid definition line: 151 \"x\""},
      {"text block where a definition belongs", "220 s\r\n250 ok\r\n150 1\r\n152 1\r\n.\r\n",
       "152 1"},
      {"banner that is not 220", "221 bye\r\n", "221 bye"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DictSession session(DictSession::Request::Lookup, "wn", "x");
    const DictSession::Step step = session.receive(c.bytes);
    EXPECT_EQ(step.state, DictSession::State::Failed);
    EXPECT_EQ(step.failure, c.failure);
  }
  DictSession quiet(DictSession::Request::Lookup, "wn", "x");
  // closed() before any reply and closed() in the middle of a list give different failure texts.
  EXPECT_EQ(quiet.closed().failure, "The server closed the connection without answering");
  DictSession cut(DictSession::Request::Databases, "*", "");
  cut.receive("220 s\r\n250 ok\r\n110 1 databases\r\nwn \"WordNet\"\r\n");
  EXPECT_EQ(cut.closed().failure, "The server closed the connection in the middle of the answer");
}

TEST(DictSession, RefusesAnAnswerPastTheBound) {
  // The bound is 2 MiB, 2097152 bytes, passed as the last argument.
  DictSession session(DictSession::Request::Lookup, "wn", "x", 2 * 1024 * 1024);
  session.receive("220 s\r\n250 ok\r\n150 1\r\n151 \"x\" wn \"t\"\r\n");
  DictSession::Step step;
  // Each piece is 65538 bytes; 40 of them make 2621520, so the bound must be passed before the
  // loop ends.
  for (int i = 0; i < 40 && step.state == DictSession::State::Running; ++i)
    step = session.receive(std::string(65536, 'x') + "\r\n");
  EXPECT_EQ(step.state, DictSession::State::Failed);
  EXPECT_EQ(step.failure, "The answer is larger than 2 MiB");
}

} // namespace
