#pragma once

#include <cstdint>
#include <string>

// The game clock's arithmetic, apart from any timer.
namespace GameClock {

// Seconds left, (duration - elapsed) / 1000 rounded to the nearest whole
// number with halves going to the even neighbour; below zero once the game
// is over.
std::int64_t RemainingSeconds(int durationMinutes, std::int64_t nowMs, std::int64_t ticksAtStart);

// "m:ss" for the clock box.
std::string FormatTimeLeft(std::int64_t seconds);

// The score box's four digits: the last four of "000" followed by the score.
std::string FormatScore(std::int32_t score);

} // namespace GameClock
