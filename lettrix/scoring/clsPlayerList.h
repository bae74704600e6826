#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One player of the current series: the name and whether the player has
// pressed Ready for the next game.
class clsPlayer {
public:
  std::string Name;
  bool GameAccepted = false;
};

// The players of the current series (up to four) with their ready flags,
// scores and statistics, ranked by total score. It holds the rows of the
// main window's players list (rank, name and the statistics columns, each
// cell with its colour); a view binds to it and redraws on every change.
// Player numbers are 1-based positions.
class clsPlayerList {
public:
  static constexpr int ColumnCount = 13;
  static constexpr int FirstExtendedColumn = 6;

  enum class CellColour { Black, Blue, Red, Cyan };

  // The values of a row, column by column. Columns 6 and 7 are scores per
  // word in hundredths.
  struct Row {
    std::string Key;      // "P" + player number
    std::string RankText; // column 0, empty until the first score
    std::string Name;     // column 1
    std::int64_t Score = 0, TotalScore = 0, Words = 0, TotalWords = 0;
    std::int64_t ScorePerWord100 = 0, TotalScorePerWord100 = 0;
    std::array<std::int64_t, 5> CategoryTotals{}; // columns 8..12: 11, 5, 3, 2, 1 points
    std::array<CellColour, ColumnCount> Colours{};
    bool Disconnected = false;
  };

  clsPlayerList() = default;

  // Called after every change of rows, names, colours or the statistics flag.
  void SetChangedHandler(std::function<void()> handler);

  void AddPlayer(const std::string &name);
  std::string GetPlayer(int playerNum) const;
  int NumberOfPlayers() const;
  // One game's result; categories are the word counts by score category
  // 0..4 (scores 1, 2, 3, 5, 11).
  void AddScore(int playerNum, std::int64_t score, std::int64_t words,
                const std::array<int, 5> &categories);
  void Clear();
  void ClearScore();
  void ChangeName(int playerNum, const std::string &newName);

  void SetPlayerReady(int playerNum);
  void ResetPlayerStatus();
  bool AreAllReady() const;
  bool PlayerReady(int playerNum) const;
  int ReadyCount() const { return m_readyCount; }

  std::int64_t GetTotalScore(int playerNum) const;
  // Every player with the top total, the ranking's last entry first; more
  // than one name is a tie.
  std::vector<std::string> GetTopPlayer() const;
  std::int64_t GetTopScore() const;

  void DisconnectPlayer(int playerNum);
  void ReconnectPlayer(int playerNum);
  bool IsPlayerDisconnected(int playerNum) const;

  void ShowExtendedStatistics(bool show);
  bool ShowStatistics() const { return m_showStatistics; }

  // Rows in player order; row i belongs to player i + 1.
  const std::vector<Row> &Rows() const { return m_rows; }
  // The text a cell shows; decimal columns use the given separator.
  static std::string CellText(const Row &row, int column, char decimalSeparator = '.');

private:
  bool Valid(int playerNum) const;
  // Player numbers in ranking order, lowest total first.
  std::vector<int> RankingList() const;
  void Rank();
  void ColourRanking();
  void HighlightBestInColumn(int column);
  static std::int64_t CellValue(const Row &row, int column);
  void Changed();

  std::vector<clsPlayer> m_players;
  std::vector<Row> m_rows;
  bool m_showStatistics = true;
  int m_readyCount = 0;
  std::function<void()> m_changed;
};
