#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record of one's finished games: one line per game, appended to a text
// file, fields separated by tabs (date, dictionary, minutes, board code,
// score, words, the board's total solver score). Appending only ever adds at
// the end, so earlier games survive any failure; a line that cannot be read
// (a damaged file, a write cut short) is skipped and counted. Text is UTF-8,
// as the file is the user's own and not one the original game reads.
namespace GameHistory {

struct GameRecord {
  std::string date;       // ISO 8601, UTC: "2026-12-13T05:19:20Z"
  std::string dictionary; // the Dictionary option's name
  int minutes = 0;        // game length, 1 to 5
  std::string code;       // the board code
  std::int64_t score = 0;
  std::int64_t words = 0;
  std::int64_t boardScore = 0; // every word of the board, same scoring
};

// The record as one line, without the line break. Tabs and line breaks in the
// texts become blanks so that a record is always one line.
std::string FormatLine(const GameRecord &record);
std::optional<GameRecord> ParseLine(std::string_view line);

struct History {
  std::vector<GameRecord> games; // in the order played
  std::size_t damagedLines = 0;
  std::size_t firstDamagedLine = 0; // 1-based; 0 when none
};

// Reads the whole file; a missing file is an empty history.
History Load(const std::string &path);
History ParseText(std::string_view text);

// Adds one game at the end of the file, creating it (not its folder) when
// needed. A last line left without its line break by an interrupted write is
// closed first, so it stays one damaged line and the new game stays whole.
// False when the file could not be written.
bool Append(const std::string &path, const GameRecord &record);

// The best game for one dictionary and game length.
struct BestScore {
  std::string dictionary;
  int minutes = 0;
  std::int64_t score = 0;
  std::int64_t words = 0;
  std::string date;
  std::size_t games = 0; // games played with that dictionary and length
};

// One entry per dictionary and length, ordered by dictionary then length; of
// games with equal scores the earliest is the best.
std::vector<BestScore> BestScores(const std::vector<GameRecord> &games);

// One point per game: the share of the board's points found, in per cent
// (0 when the board had none), and the mean share of the last `window` games
// up to it.
struct ProgressPoint {
  double share = 0;
  double average = 0;
};
constexpr std::size_t kAverageWindow = 5;
std::vector<ProgressPoint> Progress(const std::vector<GameRecord> &games,
                                    std::size_t window = kAverageWindow);

} // namespace GameHistory
