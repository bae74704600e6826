/*
 * Checks the framed wire protocol. A frame, as the expected strings show, is a five-character
 * length field, left-aligned and padded with blanks, then one origin digit, then the body. The
 * length counts the origin digit plus the body: "LTRIX" gives 1 + 5 = 6. Commands fill eight
 * characters, padded with blanks, except the five-letter greeting. The tests cover the builders
 * byte for byte and NEWGAME checks on both the sending and the receiving side. They also cover
 * ENDGAME score limits, command recognition and what a client may send, chat splitting, and
 * reassembly of frames cut anywhere in a stream. Errors that follow good frames, and the mapping
 * of player numbers between host and clients, are checked too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "net/WireProtocol.h"

namespace {

std::string Framed(const std::string &body, int origin = 2) {
  // value() throws if BuildFrame refuses the body, so only bodies it accepts are passed here.
  return wire::BuildFrame(body, origin).value();
}

// The frames in a stream, as pairs of origin and body.
struct Collected {
  // Frames are kept in the order they were parsed, across all pieces.
  std::vector<wire::Frame> Frames;
  bool Error = false;
};

// Feeds the stream in the pieces given, keeping the unconsumed tail between
// pieces as a socket reader does.
Collected FeedInPieces(const std::string &stream, const std::vector<std::size_t> &cuts) {
  // The cuts must be ascending positions inside the stream, and the stream end is added as the
  // last cut. After each piece, the consumed bytes are erased and a partial frame waits for the
  // next piece. Feeding stops at the first error.
  Collected collected;
  std::string buffer;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(stream.size());
  for (std::size_t end : ends) {
    buffer.append(stream, from, end - from);
    from = end;
    const wire::FrameParseResult result = wire::ParseFrames(buffer);
    collected.Frames.insert(collected.Frames.end(), result.Frames.begin(), result.Frames.end());
    buffer.erase(0, result.Consumed);
    if (result.Error) {
      collected.Error = true;
      break;
    }
  }
  return collected;
}

} // namespace

TEST(WireProtocol, BuildsEveryMessageByteForByte) {
  wire::NewGameSettings game;
  // The settings appear in the body as "1031  200": masked 1, unique 0, duration 3, tournament 1,
  // and the limit right-aligned in five characters. The smaller variant gives "0150    7".
  game.MaskedWords = true;
  game.UniqueWords = false;
  game.Duration = 3;
  game.TournamentM = 1;
  game.TournamentScore = 200;
  game.Board = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  wire::NewGameSettings small = game;
  small.MaskedWords = false;
  small.UniqueWords = true;
  small.Duration = 5;
  small.TournamentM = 0;
  small.TournamentScore = 7;

  struct Case {
    const char *Name;
    std::string Body;
    int Origin;
    std::string Expected;
  };
  // The CHANNAME body is eight command characters plus the three-byte name, giving 11 + 1 = 12.
  // The byte 0xEB goes through unchanged. The chat body is 8 + 4 + 2 + 7 + 2 = 23, so its frame
  // length is 24, with CR LF kept.
  const std::vector<Case> cases{
      {"greeting", wire::BuildGreeting(), 2, "6    2LTRIX"},
      {"player", wire::BuildPlayer("Ana"), 2, "12   2PLAYER  Ana"},
      {"introduction of player 2", wire::BuildPlayer("Bob"), 3, "12   3PLAYER  Bob"},
      {"new game, limit 200", *wire::BuildNewGame(game), 2,
       "43   2NEWGAME 1031  200ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"new game, limit 7", *wire::BuildNewGame(small), 2,
       "43   2NEWGAME 0150    7ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"end of game", wire::BuildEndGame(57), 2, "11   2ENDGAME 57"},
      {"word", wire::BuildNewWord("CASA"), 2, "13   2NEWWORD CASA"},
      {"name change", wire::BuildChangeName("Zo\xEB"), 2, "12   2CHANNAMEZo\xEB"},
      {"chat with line breaks", wire::BuildChat("hola\r\nque tal\r\n").front(), 2,
       "24   2CHAT    hola\r\nque tal\r\n"},
      {"ready", wire::BuildReady(), 2, "9    2READY   "},
      {"cancel", wire::BuildCancel(), 2, "9    2CANCEL  "},
      {"reset", wire::BuildReset(), 2, "9    2RESET   "},
      {"disconnect", wire::BuildDisconnect(), 3, "9    3DISCONNE"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Framed(c.Body, c.Origin), c.Expected) << c.Name;

  const auto body = *wire::BuildNewGame(game);
  // 8 command characters + 4 flag digits + 5 limit characters + 25 board letters = 42. The frame
  // length of 43 adds the origin digit.
  EXPECT_EQ(body.size(), 42u);
}

TEST(WireProtocol, NewGameRoundTripAndDamagedPayloads) {
  // The board starts with Q here, so a parse that fell back to a default board would be caught.
  const auto parsed = wire::ParseNewGame("NEWGAME 0150    7QBCDEFGHIJKLMNOPQRSTUVWXY");
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->MaskedWords);
  EXPECT_TRUE(parsed->UniqueWords);
  EXPECT_EQ(parsed->Duration, 5);
  EXPECT_EQ(parsed->TournamentM, 0);
  EXPECT_EQ(parsed->TournamentScore, 7);
  EXPECT_EQ(parsed->Board, "QBCDEFGHIJKLMNOPQRSTUVWXY");

  // Each body has a wrong length or a field that is not the expected digit or number, and each
  // must be refused.
  const std::vector<std::string> damaged{
      "NEWGAME ",                                         // no payload
      "NEWGAME 1031  200ABCDEFGHIJKLMNOPQRSTUVWX",        // board one short
      "NEWGAME 1031  200ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", // 31 board letters
      "NEWGAME x031  200ABCDEFGHIJKLMNOPQRSTUVWXY",       // flag not 0 or 1
      "NEWGAME 10x1  200ABCDEFGHIJKLMNOPQRSTUVWXY",       // duration not a digit
      "NEWGAME 1031 2x0 ABCDEFGHIJKLMNOPQRSTUVWXY",       // limit not a number
      "NEWGAME 1031     ABCDEFGHIJKLMNOPQRSTUVWXY",       // limit missing
  };
  for (const std::string &body : damaged)
    EXPECT_FALSE(wire::ParseNewGame(body)) << body;

  wire::NewGameSettings bad;
  bad.Board = "TOO SHORT";
  // BuildNewGame returns no value for a game it may not send, here a nine-character board.
  EXPECT_FALSE(wire::BuildNewGame(bad));
}

// A game is sent and taken only within the options' rules (1 to 5 minutes,
// tournament 0 or 1, a limit of five digits) and on a board of 25 tile
// letters, A to Z and Ñ: what one side cannot send, the other refuses, so
// both always play the same game.
TEST(WireProtocol, NewGameHoldsToTheOptionRulesBothWays) {
  struct Case {
    const char *Name;
    int Duration;
    int TournamentM;
    int Limit;
    std::string Board;
    bool Playable;
  };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // Each case is checked three ways: IsPlayableGame, BuildNewGame, and ParseNewGame on a body
  // written by hand. The valid range is duration 1 to 5, tournament 0 or 1, and a 25-letter board
  // with no blanks, lower case, digits, other accents or control bytes.
  const std::vector<Case> cases{
      {"one minute", 1, 0, 0, letters, true},
      {"five minutes, tournament, largest limit", 5, 1, 99999, letters, true},
      {"Spanish board with N tilde", 2, 0, 200, "\xD1" + letters.substr(1), true},
      {"no time at all", 0, 0, 200, letters, false},
      {"six minutes", 6, 0, 200, letters, false},
      {"seven minutes", 7, 0, 200, letters, false},
      {"tournament mode 2", 2, 2, 200, letters, false},
      {"tournament mode 9", 2, 9, 200, letters, false},
      {"blank tiles", 2, 0, 200, std::string(25, ' '), false},
      {"one blank tile", 2, 0, 200, "ABCDEFGHIJKL NOPQRSTUVWXY", false},
      {"lower-case letter", 2, 0, 200, "aBCDEFGHIJKLMNOPQRSTUVWXY", false},
      {"digit", 2, 0, 200, "1BCDEFGHIJKLMNOPQRSTUVWXY", false},
      {"accented letter", 2, 0, 200, "\xC9" + letters.substr(1), false},
      {"control byte", 2, 0, 200, std::string(1, '\0') + letters.substr(1), false},
  };
  for (const Case &c : cases) {
    wire::NewGameSettings game;
    game.Duration = c.Duration;
    game.TournamentM = c.TournamentM;
    game.TournamentScore = c.Limit;
    game.Board = c.Board;
    EXPECT_EQ(wire::IsPlayableGame(game), c.Playable) << c.Name;
    EXPECT_EQ(wire::BuildNewGame(game).has_value(), c.Playable) << c.Name;

    // The receiver's side: the same body written by hand.
    std::string limit = std::to_string(c.Limit);
    // The limit is right-aligned to five characters as the builder writes it, e.g. 200 becomes "
    // 200".
    limit.insert(0, 5 - limit.size(), ' ');
    // The flags "10" mean masked on and unique off. Every case keeps one-digit duration and mode,
    // so the body is always 42 bytes.
    const std::string body =
        "NEWGAME 10" + std::to_string(c.Duration) + std::to_string(c.TournamentM) + limit + c.Board;
    ASSERT_EQ(body.size(), 42u) << c.Name;
    const auto parsed = wire::ParseNewGame(body);
    EXPECT_EQ(parsed.has_value(), c.Playable) << c.Name;
    if (parsed) {
      EXPECT_EQ(parsed->Duration, c.Duration) << c.Name;
      EXPECT_EQ(parsed->Board, c.Board) << c.Name;
    }
  }
}

TEST(WireProtocol, EndGameScoreIsASixteenBitNumber) {
  // The score is a signed 16-bit value: negatives are kept, 99999 is clamped to 32767, and an
  // empty or non-numeric field reads as 0.
  EXPECT_EQ(wire::ParseEndGameScore("ENDGAME 57"), 57);
  EXPECT_EQ(wire::ParseEndGameScore("ENDGAME -3"), -3);
  EXPECT_EQ(wire::ParseEndGameScore("ENDGAME 99999"), 32767);
  EXPECT_EQ(wire::ParseEndGameScore("ENDGAME "), 0);
  EXPECT_EQ(wire::ParseEndGameScore("ENDGAME abc"), 0);
}

TEST(WireProtocol, CommandsAndWhatAClientMaySend) {
  // The greeting must match exactly, while other commands need their full eight characters.
  // "READY" without its padding, an unknown word, or an empty body is Unknown.
  EXPECT_EQ(wire::CommandOf("LTRIX"), wire::MsgCommand::Greeting);
  EXPECT_EQ(wire::CommandOf("LTRIXX"), wire::MsgCommand::Unknown);
  EXPECT_EQ(wire::CommandOf("READY   "), wire::MsgCommand::Ready);
  EXPECT_EQ(wire::CommandOf("READY"), wire::MsgCommand::Unknown);
  EXPECT_EQ(wire::CommandOf("HELLO   x"), wire::MsgCommand::Unknown);
  EXPECT_EQ(wire::CommandOf(""), wire::MsgCommand::Unknown);

  // Only these commands are accepted from a client. The greeting, the host's game control commands
  // and any unknown command are refused.
  for (const char *body :
       {"PLAYER  a", "ENDGAME 1", "NEWWORD X", "CHANNAMEx", "CHAT    x", "READY   "})
    EXPECT_TRUE(wire::ClientMaySend(wire::CommandOf(body))) << body;
  for (const char *body : {"LTRIX", "NEWGAME ", "CANCEL  ", "RESET   ", "DISCONNE", "FOO     "})
    EXPECT_FALSE(wire::ClientMaySend(wire::CommandOf(body))) << body;
}

TEST(WireProtocol, LongChatIsSplitIntoFrameableMessages) {
  std::string text(wire::MaxChatChunk * 2 + 10, 'a');
  // A line break right at the first cut stays whole in the second piece.
  text[wire::MaxChatChunk - 1] = '\r';
  text[wire::MaxChatChunk] = '\n';
  const std::vector<std::string> bodies = wire::BuildChat(text);
  ASSERT_EQ(bodies.size(), 3u);
  std::string joined;
  for (const std::string &body : bodies) {
    // Every piece must fit in one frame and still carry the chat command. Joining the pieces gives
    // back the text exactly.
    ASSERT_TRUE(wire::BuildFrame(body, 2)) << body.size();
    ASSERT_EQ(body.substr(0, 8), "CHAT    ");
    joined += body.substr(8);
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(bodies[1].substr(8, 2), "\r\n");

  const std::string longest(wire::MaxChatChunk, 'b');
  EXPECT_EQ(wire::BuildChat(longest).size(), 1u);
  // A chat chunk of the full size fills the length field up to 99999, the largest the five digits
  // hold. One more body byte than MaxBodyLength is refused.
  EXPECT_EQ(wire::BuildFrame(wire::BuildChat(longest).front(), 2)->substr(0, 6), "999992");
  EXPECT_FALSE(wire::BuildFrame(std::string(wire::MaxBodyLength + 1, 'c'), 2));
}

TEST(WireProtocol, FramesSplitAnywhereOrCoalescedComeOutOnceInOrder) {
  std::string stream;
  // The bodies include CR LF inside a chat and a 300-byte chat. The origins cycle 2, 3, 4.
  std::vector<std::string> bodies{"LTRIX",
                                  "PLAYER  Ana",
                                  "CHAT    a\r\nb",
                                  "NEWWORD CASA",
                                  "READY   ",
                                  "ENDGAME 12",
                                  "CHAT    " + std::string(300, 'x')};
  for (std::size_t i = 0; i < bodies.size(); ++i)
    stream += Framed(bodies[i], static_cast<int>(2 + i % 3));

  const auto check = [&](const Collected &got, const std::string &how) {
    ASSERT_FALSE(got.Error) << how;
    ASSERT_EQ(got.Frames.size(), bodies.size()) << how;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(got.Frames[i].Body, bodies[i]) << how;
      EXPECT_EQ(got.Frames[i].Origin, static_cast<int>(2 + i % 3)) << how;
    }
  };

  check(FeedInPieces(stream, {}), "whole");

  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < stream.size(); ++i)
    everyByte.push_back(i);
  check(FeedInPieces(stream, everyByte), "byte by byte");

  // The seed changes each run and is printed, so a failing split can be replayed.
  const auto seed = static_cast<std::uint32_t>(std::random_device{}());
  std::cout << "random split seed " << seed << '\n';
  std::mt19937 random(seed);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::size_t> cuts;
    // The cuts lie strictly inside the stream. They are sorted and deduplicated because
    // FeedInPieces needs ascending ends.
    std::uniform_int_distribution<std::size_t> position(1, stream.size() - 1);
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i)
      cuts.push_back(position(random));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    check(FeedInPieces(stream, cuts), "random split, seed " + std::to_string(seed));
  }
}

TEST(WireProtocol, IncompleteFrameNeedsMore) {
  const std::string frame = Framed("NEWWORD CASA");
  // Without its last byte the frame is held back whole: nothing is consumed and more data is asked
  // for, with no error.
  const auto partial = wire::ParseFrames(frame.substr(0, frame.size() - 1));
  EXPECT_TRUE(partial.Frames.empty());
  EXPECT_EQ(partial.Consumed, 0u);
  EXPECT_TRUE(partial.NeedMore);
  EXPECT_FALSE(partial.Error);

  // Three characters of a length field that are valid so far also just ask for more.
  const auto header = wire::ParseFrames("13 ");
  EXPECT_TRUE(header.NeedMore);
  EXPECT_FALSE(header.Error);
}

TEST(WireProtocol, MalformedFramesAreErrorsAfterTheGoodOnes) {
  struct Case {
    const char *Name;
    std::string Data;
    wire::FrameError Error;
  };
  // The length field must be digits followed only by blanks and must not be zero. The origin must
  // be a digit. The "1x" case shows a bad character is refused as soon as it arrives, without
  // waiting for five characters. An HTTP request line fails on its length field.
  const std::vector<Case> cases{
      {"length not a number", "abcde2READY   ", wire::FrameError::BadLength},
      {"digits after blanks", "9  9 2READY   ", wire::FrameError::BadLength},
      {"length zero", "0    2", wire::FrameError::BadLength},
      {"blank length", "     2READY   ", wire::FrameError::BadLength},
      {"origin not a digit", "9    xREADY   ", wire::FrameError::BadOrigin},
      {"web request on the port", "GET / HTTP/1.1\r\n", wire::FrameError::BadLength},
      {"detected before five characters", "1x", wire::FrameError::BadLength},
  };
  const std::string good = Framed("READY   ");
  for (const Case &c : cases) {
    const auto alone = wire::ParseFrames(c.Data);
    ASSERT_TRUE(alone.Error) << c.Name;
    EXPECT_EQ(*alone.Error, c.Error) << c.Name;
    EXPECT_TRUE(alone.Frames.empty()) << c.Name;

    // A good frame before the bad data is still delivered and counted as consumed, and the error
    // is then reported.
    const auto after = wire::ParseFrames(good + c.Data);
    ASSERT_EQ(after.Frames.size(), 1u) << c.Name;
    EXPECT_EQ(after.Consumed, good.size()) << c.Name;
    EXPECT_TRUE(after.Error) << c.Name;
  }
  // The smallest frame: length 1, an empty body.
  const auto empty = wire::ParseFrames("1    4");
  ASSERT_EQ(empty.Frames.size(), 1u);
  EXPECT_EQ(empty.Frames[0].Body, "");
}

TEST(WireProtocol, RelayNumbersAgreeWithIntroductions) {
  // Client c knows the players present when it joined (host numbers below c)
  // by host number + 1, and later arrivals by their host number.
  struct Case {
    int Player, Client, Expected;
  };
  // For client 3, for example, host 1 and player 2 were present before it and appear as 2 and 3,
  // while player 4 arrived later and stays 4.
  const std::vector<Case> cases{
      {1, 2, 2}, {1, 3, 2}, {1, 4, 2}, // the host is everybody's 2
      {2, 3, 3}, {3, 2, 3},            // three players: each client's 3
      {2, 4, 3}, {3, 4, 4},            // four players, as introduced to player 4
      {4, 2, 4}, {4, 3, 4},            // the last arrival, as announced
  };
  for (const Case &c : cases)
    EXPECT_EQ(wire::PeerNumberAt(c.Player, c.Client), c.Expected)
        << "player " << c.Player << " at client " << c.Client;

  // Every client sees the others under distinct numbers 2..n.
  for (int client = 2; client <= 4; ++client) {
    // For each client, the numbers given to the other three players must be exactly 2, 3 and 4,
    // with no repeats.
    std::vector<int> seen;
    for (int player = 1; player <= 4; ++player) {
      if (player != client)
        seen.push_back(wire::PeerNumberAt(player, client));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4})) << "client " << client;
  }
}
