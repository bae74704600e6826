/*
 * Checks GameClock's two pure helpers: the seconds left from a game length in minutes and two
 * millisecond tick readings, and the fixed-width texts of the clock and the score.
 */
#include "game/session/GameClock.h"

#include <gtest/gtest.h>

// The result is minutes*60 less the elapsed seconds, rounded half to even. For example, 1500 ms is
// 1.5 s, which rounds to 2 and leaves 178; 2500 ms rounds to 2 as well; 500 ms rounds to 0 and
// leaves 180. Past the end the value goes negative: 181500 ms is 181.5 s, which rounds to 182 and
// gives -2.
TEST(GameClock, RemainingSecondsRoundHalvesToEven) {
  struct Case {
    int minutes;
    std::int64_t elapsedMs;
    std::int64_t expected;
  };
  const Case cases[] = {
      {3, 0, 180},     {3, 500, 180},  {3, 1500, 178}, {3, 2500, 178}, {3, 1499, 179},
      {3, 179500, 0},  {3, 180000, 0}, {3, 180499, 0}, {3, 180500, 0}, {3, 180501, -1},
      {3, 181500, -2}, {1, 60600, -1}, {5, 0, 300},    {1, 59500, 0},  {1, 58500, 2},
  };
  // 4e9 ms is above the signed 32-bit maximum, so the subtraction must be done in 64 bits to give
  // these results.
  const std::int64_t start = 4'000'000'000LL; // past the 32-bit tick range
  for (const auto &c : cases)
    EXPECT_EQ(GameClock::RemainingSeconds(c.minutes, start + c.elapsedMs, start), c.expected)
        << c.minutes << " min, " << c.elapsedMs << " ms";
}

TEST(GameClock, ClockAndScoreTexts) {
  EXPECT_EQ(GameClock::FormatTimeLeft(180), "3:00");
  EXPECT_EQ(GameClock::FormatTimeLeft(65), "1:05");
  EXPECT_EQ(GameClock::FormatTimeLeft(9), "0:09");
  EXPECT_EQ(GameClock::FormatTimeLeft(0), "0:00");
  // Scores are padded to four digits with zeros.
  EXPECT_EQ(GameClock::FormatScore(0), "0000");
  EXPECT_EQ(GameClock::FormatScore(42), "0042");
  EXPECT_EQ(GameClock::FormatScore(9999), "9999");
  EXPECT_EQ(GameClock::FormatScore(12345), "2345"); // the leading digits are lost
}
