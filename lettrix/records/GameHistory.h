#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The record of one's finished games: one line per game, appended to a text
// file, fields separated by tabs (date, dictionary, minutes, board code,
// score, words, the board's total solver score, and "computer" for a game
// against the computer; a solo game's line ends after the seventh). Appending only ever adds at
// the end, so earlier games survive any failure; a line that cannot be read
// (a damaged file, a write cut short) is skipped and counted. Text is UTF-8,
// as the file is the user's own and not one the original game reads.
namespace GameHistory {

// Who else played the game.
enum class Opponent : std::uint8_t { None, Computer };

struct GameRecord {
  std::string date;       // ISO 8601, UTC: "2026-12-13T05:19:20Z"
  std::string dictionary; // the Dictionary option's name
  int minutes = 0;        // game length, 1 to 5
  std::string code;       // the board code
  std::int64_t score = 0;
  std::int64_t words = 0;
  std::int64_t boardScore = 0; // every word of the board, same scoring
  Opponent opponent = Opponent::None;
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

// The best game for one dictionary, game length and opponent: solo games and
// games against the computer are best scores of their own.
struct BestScore {
  Opponent opponent = Opponent::None;
  std::string dictionary;
  int minutes = 0;
  std::int64_t score = 0;
  std::int64_t words = 0;
  std::string date;
  std::size_t games = 0; // games played with that dictionary and length
};

// One entry per opponent, dictionary and length, ordered by opponent (solo
// first), dictionary, then length; of games with equal scores the earliest is
// the best.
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

// The history file as read so far, kept compact for a long history: each
// game's numbers in a small record, dates and codes in one text pool, the
// dictionary names once. Refresh reads only what was appended since the last
// call (the file is append-only); a file replaced or cut shorter is read
// again from the start. A last line still without its line break (another
// program writing it) is shown for now and read again at the next refresh.
// Beyond what Load refuses, a line with a number above 4294967295 (no game
// scores so much) counts as damaged.
class HistoryFile {
public:
  // Only this much of a file is read: far more than a lifetime of games.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;
  // A longer line is damage no game writes; its bytes are not kept.
  static constexpr std::size_t kMaxLineBytes = 4096;

  explicit HistoryFile(std::string path = {});

  const std::string &Path() const { return m_path; }
  // True when the games or the damage count changed. A missing file is an
  // empty history.
  bool Refresh();

  std::size_t size() const { return m_games.size(); }
  bool empty() const { return m_games.empty(); }
  GameRecord Game(std::size_t index) const; // 0-based, in the order played
  std::string_view Date(std::size_t index) const;
  std::string_view Code(std::size_t index) const;
  const std::string &Dictionary(std::size_t index) const;
  int Minutes(std::size_t index) const { return m_games[index].minutes; }
  std::int64_t Score(std::size_t index) const { return m_games[index].score; }
  std::int64_t Words(std::size_t index) const { return m_games[index].words; }
  std::int64_t BoardScore(std::size_t index) const { return m_games[index].boardScore; }
  Opponent OpponentOf(std::size_t index) const { return m_games[index].opponent; }
  // The share of the board's points found, in per cent.
  double Share(std::size_t index) const;

  std::size_t DamagedLines() const { return m_damagedLines; }
  std::size_t FirstDamagedLine() const { return m_firstDamagedLine; }

  std::vector<BestScore> BestScores() const;
  // The last `count` games' points (fewer when there are fewer games), each
  // average over the `window` games up to it, earlier ones included.
  std::vector<ProgressPoint> RecentProgress(std::size_t count,
                                            std::size_t window = kAverageWindow) const;

private:
  // 24 bytes a game.
  struct Packed {
    std::uint32_t text = 0; // the date, then the code, in m_text
    std::uint16_t dateLength = 0;
    std::uint16_t codeLength = 0;
    std::uint16_t dictionary = 0; // in m_dictionaries
    std::uint8_t minutes = 0;
    Opponent opponent = Opponent::None;
    std::uint32_t score = 0;
    std::uint32_t words = 0;
    std::uint32_t boardScore = 0;
  };
  // Where reading stopped, to go back to it.
  struct Mark {
    std::uint64_t offset = 0; // in the file
    std::size_t games = 0;
    std::size_t text = 0;
    std::size_t lines = 0;
    std::size_t damagedLines = 0;
    std::size_t firstDamagedLine = 0;
  };

  void reset();
  void backTo(const Mark &mark);
  void addLine(std::string_view line);
  std::uint16_t dictionaryIndex(std::string_view name);

  std::string m_path;
  std::vector<Packed> m_games;
  std::string m_text;
  std::vector<std::string> m_dictionaries;
  // Each name once, found in constant time however many there are.
  std::unordered_map<std::string, std::uint16_t> m_dictionaryIndex;
  std::size_t m_lines = 0;
  std::size_t m_damagedLines = 0;
  std::size_t m_firstDamagedLine = 0;
  Mark m_complete; // after the last whole line read
  // The file as last seen: a change in any of these means reading again.
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
  std::uint64_t m_size = 0;
  std::int64_t m_modified = 0;
  bool m_seen = false;
};

} // namespace GameHistory
