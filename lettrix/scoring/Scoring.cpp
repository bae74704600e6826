/*
 * Turns a word's length into its score by one of two fixed tables, and formats scores for the
 * statistics and score columns. The exponential table is filled once at static initialisation by
 * the lambda below.
 */
#include "scoring/Scoring.h"

namespace Scoring {

const std::array<std::int32_t, kTableSize> ScoreTableStd = {
    1, 2, 3, 5, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11};

const std::array<std::int32_t, kTableSize> ScoreTableExp = [] {
  std::array<std::int32_t, kTableSize> table{};
  for (std::size_t n = 0; n < kTableSize; ++n)
    table[n] = n <= 15 ? (std::int32_t{1} << n) : 65536;
  return table;
}();

std::int32_t getScore(std::string_view word, std::int32_t scoreMode) {
  const std::size_t length = word.size();
  if (length < kMinimumWordLength)
    return 0;
  if (scoreMode == 1)
    return ScoreTableExp[length < kTableSize ? length : kTableSize - 1];
  const std::size_t index = length - kMinimumWordLength;
  // Standard mode: 6 letters give index 2 and score 3; 25 letters give index 21 and score 11.
  return ScoreTableStd[index < kTableSize ? index : kTableSize - 1];
}

int ScoreCategory(std::int32_t score) {
  switch (score) {
  case 1: return 0;
  case 2: return 1;
  case 3: return 2;
  case 5: return 3;
  case 11: return 4;
  default: return 0;
  }
}

std::string ScoreText(std::int32_t score) {
  std::string text = std::to_string(score);
  if (score >= 0 && score <= 9)
    text.insert(text.begin(), ' ');
  return text;
}

} // namespace Scoring
