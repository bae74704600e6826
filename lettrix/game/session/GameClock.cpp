/*
 * Pure clock arithmetic: seconds left, rounded half to even by hand; "m:ss" text clamped at zero;
 * and a score padded to four digits.
 */
#include "game/session/GameClock.h"

#include <cmath>

namespace GameClock {

std::int64_t RemainingSeconds(int durationMinutes, std::int64_t nowMs, std::int64_t ticksAtStart) {
  const double left = static_cast<double>(static_cast<std::int64_t>(durationMinutes) * 60000 -
                                          nowMs + ticksAtStart) /
                      1000.0;
  // Round half to even, whatever rounding mode is in force.
  const double down = std::floor(left);
  const double fraction = left - down;
  double rounded = down;
  // For example, 2.5 stays 2 because 2 is even, while 3.5 becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0))
    rounded = down + 1.0;
  return static_cast<std::int64_t>(rounded);
}

std::string FormatTimeLeft(std::int64_t seconds) {
  if (seconds < 0)
    seconds = 0;
  // For example, 125 seconds gives "2:05".
  const std::int64_t rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string FormatScore(std::int32_t score) {
  // For example, 7 gives "0007", and 12345 keeps its last four digits, "2345".
  const std::string text = "000" + std::to_string(score);
  return text.substr(text.size() - 4);
}

} // namespace GameClock
