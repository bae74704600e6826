/*
 * Checks clsPlayerList, the score table. Player numbers are 1-based and Rows() is 0-based. Column
 * 0 holds a rank shared by equal totals, and column 1 holds the name. Later columns hold round and
 * total scores, word counts and scores per word. Each cell has a colour that marks the leader and
 * the best of a column. A disconnected player is shown in red, and a disconnected leader in cyan.
 * The row colours are derived again on the next AddScore. Ready flags, renaming, clearing and the
 * changed handler, which fires only on real changes, are covered as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scoring/clsPlayerList.h"

namespace {

using Colour = clsPlayerList::CellColour;
// Five zero counts for the per-length word columns filled by AddScore.
constexpr std::array<int, 5> NoWords{0, 0, 0, 0, 0};

clsPlayerList ListOf(const std::vector<std::string> &names) {
  clsPlayerList list;
  for (const std::string &name : names)
    list.AddPlayer(name);
  return list;
}

std::string Cell(const clsPlayerList &list, int player, int column) {
  // Player numbers start at 1 and rows at 0, hence the minus one.
  return clsPlayerList::CellText(list.Rows()[static_cast<std::size_t>(player - 1)], column);
}

Colour ColourOf(const clsPlayerList &list, int player, int column) {
  return list.Rows()[static_cast<std::size_t>(player - 1)]
      .Colours[static_cast<std::size_t>(column)];
}

} // namespace

TEST(PlayerList, NewPlayersHaveKeyedRowsOfZeros) {
  clsPlayerList list = ListOf({"Ana", "Bob"});
  ASSERT_EQ(list.NumberOfPlayers(), 2);
  EXPECT_EQ(list.Rows()[1].Key, "P2");
  EXPECT_EQ(list.GetPlayer(2), "Bob");
  // The rank is blank until a score comes in, while every number column already reads "0".
  EXPECT_EQ(Cell(list, 2, 0), "");
  for (int c = 2; c < clsPlayerList::ColumnCount; ++c)
    EXPECT_EQ(Cell(list, 2, c), "0") << c;
  // A player number past the list gives an empty name, not a failure.
  EXPECT_EQ(list.GetPlayer(5), "");
}

TEST(PlayerList, EqualTotalsShareARankAndBothLead) {
  clsPlayerList list = ListOf({"Ana", "Bob", "Cruz"});
  // The arguments are player, score, words and five counts. Ana and Bob tie at 30, so both rank 1.
  // Cruz ranks 2, not 3, because ranks are not skipped after a tie.
  list.AddScore(1, 30, 10, {4, 3, 2, 1, 0});
  list.AddScore(2, 30, 6, NoWords);
  list.AddScore(3, 20, 5, NoWords);
  EXPECT_EQ(Cell(list, 1, 0), "1");
  EXPECT_EQ(Cell(list, 2, 0), "1");
  EXPECT_EQ(Cell(list, 3, 0), "2");
  for (int p : {1, 2}) {
    EXPECT_EQ(ColourOf(list, p, 0), Colour::Blue);
    EXPECT_EQ(ColourOf(list, p, 1), Colour::Blue);
  }
  EXPECT_EQ(ColourOf(list, 3, 1), Colour::Black);
  EXPECT_EQ(list.GetTopPlayer(), (std::vector<std::string>{"Ana", "Bob"}));
  EXPECT_EQ(list.GetTopScore(), 30);
  // Best of each column: most words is Ana, best score per word is Bob (5.00).
  EXPECT_EQ(ColourOf(list, 1, 4), Colour::Blue);
  // The most-words cell is blue for Ana's 10 words. Per word, Bob's 30/6 = 5.00 beats Ana's 30/10
  // = 3.00, so that cell is blue for Bob.
  EXPECT_EQ(ColourOf(list, 2, 4), Colour::Black);
  EXPECT_EQ(Cell(list, 2, 6), "5.00");
  EXPECT_EQ(Cell(list, 1, 6), "3.00");
  EXPECT_EQ(ColourOf(list, 2, 6), Colour::Blue);
  // Counts go to the columns 11, 5, 3, 2, 1 in that order.
  EXPECT_EQ(Cell(list, 1, 8), "0");
  EXPECT_EQ(Cell(list, 1, 9), "1");
  EXPECT_EQ(Cell(list, 1, 10), "2");
  EXPECT_EQ(Cell(list, 1, 11), "3");
  EXPECT_EQ(Cell(list, 1, 12), "4");
}

TEST(PlayerList, TotalsRankNumericallyWhateverTheirDigits) {
  // Five-digit ranking texts would put 100000 ("00000") below 99999.
  clsPlayerList list = ListOf({"Ana", "Bob", "Cruz"});
  // Ranking compares the numbers: 250000 > 100000 > 99999, so ranks run 1, 2, 3 from Cruz down.
  list.AddScore(1, 99999, 10, NoWords);
  list.AddScore(2, 100000, 10, NoWords);
  list.AddScore(3, 250000, 10, NoWords);
  EXPECT_EQ(Cell(list, 3, 0), "1");
  EXPECT_EQ(Cell(list, 2, 0), "2");
  EXPECT_EQ(Cell(list, 1, 0), "3");
  EXPECT_EQ(list.GetTopScore(), 250000);
  EXPECT_EQ(list.GetTopPlayer(), std::vector<std::string>{"Cruz"});
  EXPECT_EQ(ColourOf(list, 3, 1), Colour::Blue);
  // Totals add up across rounds: 99999 + 150001 = 250000 ties Cruz. Both lead, listed in player
  // order.
  list.AddScore(1, 150001, 1, NoWords);
  EXPECT_EQ(list.GetTotalScore(1), 250000);
  EXPECT_EQ(list.GetTopPlayer(), (std::vector<std::string>{"Ana", "Cruz"}));
}

TEST(PlayerList, AllZeroMeansNoLeaderAndNoDivision) {
  clsPlayerList list = ListOf({"Ana", "Bob"});
  // With every total zero, the per-word cells read "0" instead of dividing by zero, and no cell is
  // coloured.
  list.AddScore(1, 0, 0, NoWords);
  list.AddScore(2, 0, 0, NoWords);
  EXPECT_EQ(Cell(list, 1, 6), "0");
  EXPECT_EQ(Cell(list, 1, 7), "0");
  for (int p : {1, 2}) {
    for (int c = 0; c < clsPlayerList::ColumnCount; ++c)
      EXPECT_EQ(ColourOf(list, p, c), Colour::Black) << p << "/" << c;
  }
}

TEST(PlayerList, TotalScorePerWordRoundsToTwoDecimals) {
  clsPlayerList list = ListOf({"Ana"});
  // 10 points over 3 words is 3.333…, shown rounded to "3.33". Column 6 follows the latest round
  // and column 7 the running totals. After two rounds, column 7 is 20/6 = 3.33. After a third
  // round of 1/1, column 7 is 21/7 = 3.00 and column 6 is 1.00.
  list.AddScore(1, 10, 3, NoWords);
  EXPECT_EQ(Cell(list, 1, 6), "3.33");
  list.AddScore(1, 10, 3, NoWords);
  EXPECT_EQ(Cell(list, 1, 3), "20");
  EXPECT_EQ(Cell(list, 1, 5), "6");
  EXPECT_EQ(Cell(list, 1, 7), "3.33");
  list.AddScore(1, 1, 1, NoWords);
  EXPECT_EQ(Cell(list, 1, 7), "3.00");
  // The optional third argument sets the decimal separator.
  EXPECT_EQ(clsPlayerList::CellText(list.Rows()[0], 6, ','), "1,00");
}

TEST(PlayerList, DisconnectedLeaderIsCyanAndBlueAgainAfterReconnect) {
  clsPlayerList list = ListOf({"Ana", "Bob"});
  list.AddScore(1, 40, 4, NoWords);
  list.AddScore(2, 10, 2, NoWords);
  // Disconnecting turns the row red at once. The next AddScore derives colours again: the leader's
  // cells become cyan where they would be blue, and reconnecting brings blue back.
  list.DisconnectPlayer(1);
  EXPECT_TRUE(list.IsPlayerDisconnected(1));
  EXPECT_EQ(ColourOf(list, 1, 1), Colour::Red); // the whole row first turns red
  list.AddScore(2, 0, 0, NoWords);
  EXPECT_EQ(ColourOf(list, 1, 1), Colour::Cyan);
  EXPECT_EQ(ColourOf(list, 1, 3), Colour::Cyan);
  EXPECT_EQ(ColourOf(list, 2, 1), Colour::Black);
  list.ReconnectPlayer(1);
  EXPECT_FALSE(list.IsPlayerDisconnected(1));
  EXPECT_EQ(ColourOf(list, 1, 1), Colour::Blue);
  EXPECT_EQ(ColourOf(list, 1, 3), Colour::Blue);
}

TEST(PlayerList, ReadyFlagsAndRenaming) {
  clsPlayerList list = ListOf({"Ana", "Bob"});
  EXPECT_FALSE(list.AreAllReady());
  list.SetPlayerReady(1);
  EXPECT_TRUE(list.PlayerReady(1));
  EXPECT_FALSE(list.AreAllReady());
  list.SetPlayerReady(2);
  EXPECT_TRUE(list.AreAllReady());
  // Renaming updates the name column and clears that player's ready flag. ResetPlayerStatus clears
  // every flag.
  list.ChangeName(2, "Roberto");
  EXPECT_EQ(list.GetPlayer(2), "Roberto");
  EXPECT_EQ(Cell(list, 2, 1), "Roberto");
  EXPECT_FALSE(list.PlayerReady(2));
  list.ResetPlayerStatus();
  EXPECT_EQ(list.ReadyCount(), 0);
  EXPECT_FALSE(list.PlayerReady(1));
}

TEST(PlayerList, ClearScoreAndClear) {
  clsPlayerList list = ListOf({"Ana", "Bob"});
  int changes = 0;
  list.SetChangedHandler([&changes] { ++changes; });
  list.AddScore(1, 12, 3, {1, 1, 1, 0, 0});
  // ClearScore zeroes every number column but keeps the players. Clear then removes players, rows,
  // ready flags and leaders.
  list.ClearScore();
  for (int c = 2; c < clsPlayerList::ColumnCount; ++c)
    EXPECT_EQ(Cell(list, 1, c), "0") << c;
  EXPECT_EQ(list.GetTotalScore(1), 0);
  list.SetPlayerReady(1);
  list.Clear();
  EXPECT_EQ(list.NumberOfPlayers(), 0);
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(list.ReadyCount(), 0);
  EXPECT_TRUE(list.GetTopPlayer().empty());
  EXPECT_EQ(changes, 3);
}

TEST(PlayerList, ExtendedStatisticsFlag) {
  clsPlayerList list;
  int changes = 0;
  list.SetChangedHandler([&changes] { ++changes; });
  // Statistics are shown by default. Setting the same value again does not call the handler, so
  // only the first switch to false counts.
  EXPECT_TRUE(list.ShowStatistics());
  list.ShowExtendedStatistics(true);
  EXPECT_EQ(changes, 0);
  list.ShowExtendedStatistics(false);
  list.ShowExtendedStatistics(false);
  EXPECT_FALSE(list.ShowStatistics());
  EXPECT_EQ(changes, 1);
}
