/*
 * Checks that PasswordScramble::Scramble writes a two-digit seed followed by two uppercase hex
 * digits for each password byte, and that Unscramble reverses it for every byte value and several
 * seeds. Damaged texts must decode as far as they can be read, without throwing.
 */
#include "options/PasswordScramble.h"

#include <gtest/gtest.h>

TEST(PasswordScramble, RoundTripsEveryByteAndSeed) {
  std::string all;
  for (int c = 1; c < 256; ++c)
    all.push_back(static_cast<char>(c));
  for (const std::string &password :
       {std::string(), std::string("s3cret"), std::string("Ñandú"), all}) {
    for (int seed : {0, 1, 127, 253}) {
      const auto stored = PasswordScramble::Scramble(password, static_cast<std::uint8_t>(seed));
      // The length is 2 seed digits plus 2 per byte: 's3cret' gives 2 + 12 = 14.
      EXPECT_EQ(stored.size(), 2 + 2 * password.size());
      EXPECT_EQ(PasswordScramble::Unscramble(stored), password) << "seed " << seed;
    }
    EXPECT_EQ(PasswordScramble::Unscramble(PasswordScramble::Scramble(password)), password);
  }
}

TEST(PasswordScramble, StoredFormIsASeedPairThenHexPairs) {
  const auto stored = PasswordScramble::Scramble("abc", 0x1F);
  EXPECT_EQ(stored.substr(0, 2), "1F");
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(stored.find("abc"), std::string::npos);
}

TEST(PasswordScramble, DamagedTextNeverThrows) {
  const auto good = PasswordScramble::Scramble("secret", 9);
  struct Case {
    const char *name;
    std::string stored;
    std::string expected;
  };
  // Decoding stops at the first pair that is not readable. In 'damage midway' the first 8
  // characters are the seed and 3 byte pairs, so 'sec' survives, and a trailing single digit is
  // ignored.
  const Case cases[] = {
      {"empty", "", ""},
      {"seed only", "09", ""},
      {"not hex", "zz41", ""},
      {"odd length", good + "4", "secret"},
      {"damage midway", good.substr(0, 8) + "G0" + good.substr(10), "sec"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(PasswordScramble::Unscramble(c.stored), c.expected) << c.name;
}
