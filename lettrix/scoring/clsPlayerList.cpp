/*
 * Keeps two parallel vectors indexed by player number minus one: m_players with names and ready
 * flags, and m_rows with the displayed values and cell colours. Every public method that changes
 * rows, names, colours or the statistics flag ends in Changed, which calls the handler a view
 * installed; the ready-flag methods touch no row and do not call it. AddScore updates the numbers,
 * then runs Rank and ColourRanking, both built on RankingList's sort by total score.
 */
#include "scoring/clsPlayerList.h"

#include <algorithm>
#include <cmath>

namespace {

// Score per word in hundredths, "0" when nothing was scored.
std::int64_t PerWord100(std::int64_t score, std::int64_t words) {
  // A zero word count would divide by zero, so it gives 0; 17 points over 6 words gives 1700 / 6 =
  // 283.33, rounded to 283 and shown as 2.83.
  if (score == 0 || words == 0)
    return 0;
  return std::llround(static_cast<double>(score) * 100.0 / static_cast<double>(words));
}

} // namespace

void clsPlayerList::SetChangedHandler(std::function<void()> handler) {
  m_changed = std::move(handler);
}

void clsPlayerList::AddPlayer(const std::string &name) {
  Row row;
  // Keys are P1, P2 and so on by position; clsPlayerListView finds its items by this key, and
  // Clear makes them start again at P1.
  row.Key = "P" + std::to_string(m_rows.size() + 1);
  row.Name = name;
  m_rows.push_back(std::move(row));
  m_players.push_back({name, false});
  Changed();
}

std::string clsPlayerList::GetPlayer(int playerNum) const {
  return Valid(playerNum) ? m_players[playerNum - 1].Name : std::string{};
}

int clsPlayerList::NumberOfPlayers() const {
  return static_cast<int>(m_players.size());
}

void clsPlayerList::AddScore(int playerNum, std::int64_t score, std::int64_t words,
                             const std::array<int, 5> &categories) {
  if (!Valid(playerNum))
    return;
  Row &row = m_rows[playerNum - 1];
  row.Score = score;
  row.TotalScore += score;
  row.Words = words;
  row.TotalWords += words;
  // Per-game values replace the previous game's and totals accumulate; the total average is
  // recomputed from the totals rather than averaged over games.
  row.ScorePerWord100 = PerWord100(score, words);
  row.TotalScorePerWord100 = PerWord100(row.TotalScore, row.TotalWords);
  // Column 8 counts the 11-point words (category 4), column 12 the 1-point words.
  for (int c = 8; c <= 12; ++c)
    row.CategoryTotals[c - 8] += categories[12 - c];
  Rank();
  ColourRanking();
  Changed();
}

void clsPlayerList::Clear() {
  m_rows.clear();
  m_players.clear();
  m_readyCount = 0;
  Changed();
}

void clsPlayerList::ClearScore() {
  for (Row &row : m_rows) {
    row.Score = row.TotalScore = row.Words = row.TotalWords = 0;
    row.ScorePerWord100 = row.TotalScorePerWord100 = 0;
    row.CategoryTotals.fill(0);
  }
  Changed();
}

void clsPlayerList::ChangeName(int playerNum, const std::string &newName) {
  if (!Valid(playerNum))
    return;
  m_players[playerNum - 1] = {newName, false};
  m_rows[playerNum - 1].Name = newName;
  Changed();
}

void clsPlayerList::SetPlayerReady(int playerNum) {
  if (!Valid(playerNum))
    return;
  m_players[playerNum - 1].GameAccepted = true;
  // AreAllReady compares this counter with the number of players, so it relies on each player
  // being marked only once per game.
  ++m_readyCount;
}

void clsPlayerList::ResetPlayerStatus() {
  m_readyCount = 0;
  for (clsPlayer &player : m_players)
    player.GameAccepted = false;
}

// With no players, 0 equals 0 and this returns true.
bool clsPlayerList::AreAllReady() const {
  return m_readyCount == NumberOfPlayers();
}

bool clsPlayerList::PlayerReady(int playerNum) const {
  return Valid(playerNum) && m_players[playerNum - 1].GameAccepted;
}

std::int64_t clsPlayerList::GetTotalScore(int playerNum) const {
  return Valid(playerNum) ? m_rows[playerNum - 1].TotalScore : 0;
}

std::vector<std::string> clsPlayerList::GetTopPlayer() const {
  std::vector<std::string> names;
  const std::vector<int> ranking = RankingList();
  if (ranking.empty())
    return names;
  // The ranking is lowest first, so the walk from the back starts at the leader and stops at the
  // first lower total; with totals 40, 55, 55 for players 1 to 3 the ranking is 1, 3, 2 and the
  // names come out as player 2, then player 3.
  const std::int64_t top = m_rows[ranking.back() - 1].TotalScore;
  for (auto it = ranking.rbegin(); it != ranking.rend(); ++it) {
    if (m_rows[*it - 1].TotalScore != top)
      break;
    names.push_back(m_players[*it - 1].Name);
  }
  return names;
}

std::int64_t clsPlayerList::GetTopScore() const {
  const std::vector<int> ranking = RankingList();
  return ranking.empty() ? 0 : m_rows[ranking.back() - 1].TotalScore;
}

void clsPlayerList::DisconnectPlayer(int playerNum) {
  if (!Valid(playerNum))
    return;
  Row &row = m_rows[playerNum - 1];
  row.Disconnected = true;
  // Every cell turns red at once, leaders included; a later ColourRanking gives a disconnected
  // leader cyan instead.
  row.Colours.fill(CellColour::Red);
  Changed();
}

void clsPlayerList::ReconnectPlayer(int playerNum) {
  if (!Valid(playerNum))
    return;
  m_rows[playerNum - 1].Disconnected = false;
  ColourRanking();
  Changed();
}

bool clsPlayerList::IsPlayerDisconnected(int playerNum) const {
  return Valid(playerNum) && m_rows[playerNum - 1].Disconnected;
}

void clsPlayerList::ShowExtendedStatistics(bool show) {
  if (show == m_showStatistics)
    return;
  m_showStatistics = show;
  Changed();
}

std::string clsPlayerList::CellText(const Row &row, int column, char decimalSeparator) {
  switch (column) {
  case 0: return row.RankText;
  case 1: return row.Name;
  case 6:
  case 7: {
    const std::int64_t value = CellValue(row, column);
    if (value == 0)
      return "0";
    // Hundredths to text: 283 gives "2.83", and 305 gives fraction "5", padded to "05", so "3.05".
    std::string fraction = std::to_string(value % 100);
    if (fraction.size() < 2)
      fraction.insert(0, "0");
    return std::to_string(value / 100) + decimalSeparator + fraction;
  }
  default: return std::to_string(CellValue(row, column));
  }
}

bool clsPlayerList::Valid(int playerNum) const {
  return playerNum >= 1 && playerNum <= NumberOfPlayers();
}

std::vector<int> clsPlayerList::RankingList() const {
  // Totals compare as numbers, whatever their number of digits; among equal
  // totals the lower player number ends up nearer the top.
  std::vector<int> ranking;
  for (int p = 1; p <= NumberOfPlayers(); ++p)
    ranking.push_back(p);
  std::stable_sort(ranking.begin(), ranking.end(), [this](int a, int b) {
    const std::int64_t ta = m_rows[a - 1].TotalScore;
    const std::int64_t tb = m_rows[b - 1].TotalScore;
    return ta != tb ? ta < tb : a > b;
  });
  return ranking;
}

void clsPlayerList::Rank() {
  const std::vector<int> ranking = RankingList();
  int rank = 1;
  for (auto it = ranking.rbegin(); it != ranking.rend(); ++it) {
    // Equal totals share a rank and the next lower total takes the next number without a gap:
    // totals 55, 55, 40 give ranks 1, 1, 2.
    if (it != ranking.rbegin() && m_rows[*it - 1].TotalScore != m_rows[*(it - 1) - 1].TotalScore)
      ++rank;
    m_rows[*it - 1].RankText = std::to_string(rank);
  }
}

void clsPlayerList::ColourRanking() {
  const std::int64_t top = GetTopScore();
  for (Row &row : m_rows) {
    // A top total of 0 marks no leader, so nobody is blue before any points are scored.
    const bool leader = top != 0 && row.TotalScore == top;
    CellColour colour = leader ? CellColour::Blue : CellColour::Black;
    if (row.Disconnected)
      colour = leader ? CellColour::Cyan : CellColour::Red;
    row.Colours[0] = row.Colours[1] = colour;
  }
  for (int column = 2; column < ColumnCount; ++column)
    HighlightBestInColumn(column);
}

void clsPlayerList::HighlightBestInColumn(int column) {
  std::int64_t best = 0;
  for (const Row &row : m_rows)
    best = std::max(best, CellValue(row, column));
  for (Row &row : m_rows) {
    // Because best starts at 0, a column that is all zeros highlights nobody; rows tied at the
    // best value are all highlighted.
    const bool isBest = best > 0 && CellValue(row, column) == best;
    if (row.Disconnected)
      row.Colours[column] = isBest ? CellColour::Cyan : CellColour::Red;
    else
      row.Colours[column] = isBest ? CellColour::Blue : CellColour::Black;
  }
}

std::int64_t clsPlayerList::CellValue(const Row &row, int column) {
  switch (column) {
  case 2: return row.Score;
  case 3: return row.TotalScore;
  case 4: return row.Words;
  case 5: return row.TotalWords;
  case 6: return row.ScorePerWord100;
  case 7: return row.TotalScorePerWord100;
  case 8:
  case 9:
  case 10:
  case 11:
  case 12: return row.CategoryTotals[static_cast<std::size_t>(column - 8)];
  default: return 0;
  }
}

// The handler stays empty until a view installs one, and again after clsPlayerListView's
// destructor clears it.
void clsPlayerList::Changed() {
  if (m_changed)
    m_changed();
}
