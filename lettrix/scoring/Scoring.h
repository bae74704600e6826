#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The scoring rule of the game: a word's score depends only on its length (a
// Q tile, spelled "QU", counts two), by the standard table or, with ScoreMode
// 1, the exponential one. The options object answers getScore through these
// tables; word lists and the solver use them through clsScoreRules.
namespace Scoring {

// The shortest word the game counts. Word entry refuses shorter ones, the
// host refuses them from its players, the solver and the computer's word
// tiers skip them, and the score tables start at this length.
constexpr std::size_t kMinimumWordLength = 4;

constexpr std::size_t kTableSize = 22;
constexpr int kCategories = 5;

// Indexed by length - kMinimumWordLength: lengths 4, 5, 6, 7 score 1, 2, 3,
// 5; 8 and longer 11.
extern const std::array<std::int32_t, kTableSize> ScoreTableStd;
// Indexed by the length itself: 2^n for n = 0..15, 65536 for n = 16..21.
extern const std::array<std::int32_t, kTableSize> ScoreTableExp;

// Scores reach 65536 in the exponential table, so they are 32-bit. Words of
// fewer than kMinimumWordLength characters score 0; lengths beyond a table
// take its last entry.
std::int32_t getScore(std::string_view word, std::int32_t scoreMode);

// Statistics column of a score: 1, 2, 3, 5, 11 give 0..4; any other 0.
int ScoreCategory(std::int32_t score);

// The score column's text: a one-digit score gets a leading blank (" 5",
// "11") so that the column sorts as text in numeric order.
std::string ScoreText(std::int32_t score);

} // namespace Scoring

// What a word list needs of the game options: the scoring mode and whether
// opponents' words are masked during a game.
struct clsScoreRules {
  std::int32_t ScoreMode = 0;
  bool MaskedWords = true;

  std::int32_t getScore(std::string_view word) const { return Scoring::getScore(word, ScoreMode); }
};
