/*
 * Tests the command-line parsing: how a start line becomes a StartRequest, how it is split into
 * tokens and how switch numbers are read. They also test the key sequence handed to a running
 * instance, and how that sequence is encoded, decoded and refused when damaged.
 */
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"

using namespace VocalinkCommandLine;

namespace {

// One row of the switch table: an input line and the StartRequest fields it must yield, with -1
// where the row expects no index.
struct ParseCase {
  const char *name;
  const char *line;
  std::string word;
  int source, destination, dictionary;
  bool minimised;
  std::string language;
};

} // namespace

TEST(CommandLine, ParsesTheSwitchTable) {
  // Rows trace the edge rules: "/f2.5 /t3.5 /d1.4" gives 2, 4, 1 because ties round to even, and
  // "a b c d e f g" keeps "f" because only six tokens are read.
  const ParseCase cases[] = {
      {"empty line", "", "", -1, -1, -1, false, ""},
      {"last plain token wins", "one two", "two", -1, -1, -1, false, ""},
      {"empty token empties the word", "one  /f0", "", 0, -1, -1, false, ""},
      {"game command line", " /f1 /t1 /d0 house", "house", 1, 1, 0, false, ""},
      {"switches in any case", "/F2", "", 2, -1, -1, false, ""},
      {"seventh token ignored", "a b c d e f g", "f", -1, -1, -1, false, ""},
      {"seventh switch ignored", "w /f1 /t1 /d1 /m /ica /d5", "w", 1, 1, 1, true, "ca"},
      {"/W keeps the rest", "/W/x", "/x", -1, -1, -1, false, ""},
      {"/W with nothing", "word /w", "", -1, -1, -1, false, ""},
      {"language upper case", "/ICA", "", -1, -1, -1, false, "CA"},
      {"language unknown", "/Ixx", "", -1, -1, -1, false, "xx"},
      {"language last two characters", "/Iesen", "", -1, -1, -1, false, "en"},
      {"minimised", "/m casa", "casa", -1, -1, -1, true, ""},
      {"no number gives 0", "/fxyz /t /d", "", 0, 0, 0, false, ""},
      {"leading number only", "/f3abc /t12", "", 3, 12, -1, false, ""},
      {"rounded ties to even", "/f2.5 /t3.5 /d1.4", "", 2, 4, 1, false, ""},
      {"surrounding blanks trimmed", "   casa   ", "casa", -1, -1, -1, false, ""},
      {"slash alone is a word", "/", "/", -1, -1, -1, false, ""},
  };
  for (const ParseCase &c : cases) {
    // Names the failing row in gtest's output, since all rows share one test.
    SCOPED_TRACE(c.name);
    const StartRequest r = Parse(c.line);
    EXPECT_EQ(r.Word, c.word);
    EXPECT_EQ(r.SourceIndex, c.source);
    EXPECT_EQ(r.DestinationIndex, c.destination);
    EXPECT_EQ(r.DictionaryIndex, c.dictionary);
    EXPECT_EQ(r.Minimised, c.minimised);
    EXPECT_EQ(r.LanguageChoice, c.language);
  }
}

TEST(CommandLine, SplitsAtSingleBlanksIntoSixTokens) {
  // Splitting is at each single blank, so the double blank yields an empty middle token rather
  // than being merged.
  EXPECT_EQ(SplitTokens("one  two"), (std::vector<std::string>{"one", "", "two"}));
  EXPECT_EQ(SplitTokens("1 2 3 4 5 6 7 8"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_TRUE(SplitTokens("   ").empty());
  EXPECT_EQ(JoinArguments({"/f0", "", "casa"}), "/f0  casa");
  // An overflowing number clamps to the int maximum, a sign is accepted and "1e1" reads as 10.
  EXPECT_EQ(SwitchNumber("99999999999"), 2147483647);
  EXPECT_EQ(SwitchNumber("-1"), -1);
  EXPECT_EQ(SwitchNumber("1e1"), 10);
}

namespace {

// Turns compact expected text into the key list, so each case below reads like what is typed.
std::vector<HandOverKey> keysOf(std::u32string_view typed) {
  // ^Z, ^S and \n stand for Ctrl+Z, Ctrl+S and Enter.
  std::vector<HandOverKey> keys;
  for (const char32_t c : typed) {
    if (c == U'\x1A')
      keys.push_back({HandOverKeyKind::ClearWord, 0});
    else if (c == U'\x13')
      keys.push_back({HandOverKeyKind::QuickSwitch, 0});
    else if (c == U'\n')
      keys.push_back({HandOverKeyKind::Enter, 0});
    else
      keys.push_back({HandOverKeyKind::Character, c});
  }
  return keys;
}

} // namespace

// Expected sequence: clear the word, type it, quick switch, then one digit each for source and
// destination (blank when unset, capped at 9), then the dictionary as three digits only when
// given.
TEST(CommandLine, HandOverSendsTheDesignedKeys) {
  struct Case {
    const char *name;
    const char *line;
    std::u32string keys;
  } const cases[] = {
      {"full request", "/f0 /t0 /d2 casa",
       U"\x1A"
       U"casa\x13"
       U"002\n"},
      {"dictionary only", "/d2 casa",
       U"\x1A"
       U"casa\x13"
       U"  2\n"},
      {"no dictionary digit", "/f1 /t0 house",
       U"\x1A"
       U"house\x13"
       U"10\n"},
      {"capped at nine", "/F12 /t1 w",
       U"\x1A"
       U"w\x13"
       U"91\n"},
      {"non-ASCII word", "/f0 /t0 niño",
       U"\x1A"
       U"niño\x13"
       U"00\n"},
      {"control characters left out", "/f0 /t0 a\tb\xC2\x85" "c\x7F",
       U"\x1A"
       U"abc\x13"
       U"00\n"},
      {"no word, no keys", "/f0 /t0 /d2", U""},
      {"empty token, no keys", "casa  /f0", U""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HandOverKeys(Parse(c.line)), keysOf(c.keys));
  }
}

TEST(CommandLine, HandOverMessageRoundTripsAndRefusesDamage) {
  std::vector<HandOverKey> back;
  // The lines include a tab and an escape sequence, so the round trip must hold for whatever keys
  // HandOverKeys keeps from them.
  for (const char *line : {"/f5 /t5 /d0 città", "/f0 /t1 tab\there", "/f0 /t1 \x1B[2J"}) {
    SCOPED_TRACE(line);
    const std::vector<HandOverKey> keys = HandOverKeys(Parse(line));
    ASSERT_TRUE(DecodeHandOver(EncodeHandOver(keys), back));
    EXPECT_EQ(back, keys);
  }
  const std::vector<HandOverKey> keys = HandOverKeys(Parse("/f5 /t5 /d0 città"));

  const std::string good = EncodeHandOver(keys);
  // Each entry breaks one rule: empty input, wrong version, no end line, carriage return or
  // escape, bad hex, a code beyond the hex range, an unknown key, or text after end.
  const char *const damaged[] = {
      "",
      "vocalink-handover 2\nend\n",
      "vocalink-handover 1\nctrl+z\n",       // no end
      "vocalink-handover 1\nchar 0d\nend\n", // carriage return would act as Enter
      "vocalink-handover 1\nchar 1b\nend\n", // escape
      "vocalink-handover 1\nchar zz\nend\n",
      "vocalink-handover 1\nchar 1100000\nend\n",
      "vocalink-handover 1\nctrl+q\nend\n", // not a key of the hand-over
      "vocalink-handover 1\nend\nextra\n",
  };
  for (const char *d : damaged) {
    SCOPED_TRACE(d);
    EXPECT_FALSE(DecodeHandOver(d, back));
    // back still holds the keys from the round trip, so this checks a refused decode clears it.
    EXPECT_TRUE(back.empty());
  }
  // Dropping only the final newline of a good message is enough to be refused.
  EXPECT_FALSE(DecodeHandOver(good.substr(0, good.size() - 1), back));
  std::string huge = "vocalink-handover 1\n";
  // Every line is valid, yet passing MaxHandOverBytes must be refused.
  while (huge.size() <= MaxHandOverBytes)
    huge += "char 61\n";
  huge += "end\n";
  EXPECT_FALSE(DecodeHandOver(huge, back));
}
