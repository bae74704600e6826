/*
 * Checks the word scoring tables and the word list against a fake view that records each call.
 * Scoring maps a word's length and a mode to points, and a points value to a category and a
 * two-character text. clsWordlist keeps the total score and the score of words no other list
 * shares, and sends one row per word to its view. Marking duplicates against other lists lowers
 * only the unique totals and sets an LED icon on the row. Masked or hidden rows stay unreadable
 * until ShowWords.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"

namespace {

// Records what the list asks of its view, rows addressed in adding order.
class RecordingView final : public IWordlistView {
public:
  // The tag keeps the real word even when the shown text is masked, and the icon names the LED
  // mark.
  struct ViewRow {
    std::string text, tag, score, icon;
  };
  void AddRow(const std::string &text, const std::string &tag, const std::string &score) override {
    // A new row has no icon until SetRowIcon names one.
    rows.push_back({text, tag, score, {}});
  }
  void SetRowText(std::size_t row, const std::string &text, const std::string &score) override {
    // Using at() makes a bad row index throw and fail the test, where indexing would write out of
    // bounds.
    rows.at(row).text = text;
    rows.at(row).score = score;
  }
  void SetRowIcon(std::size_t row, const std::string &icon) override { rows.at(row).icon = icon; }
  void ClearRows() override { rows.clear(); }
  void EnsureLastVisible() override { ++scrolls; }
  void DetachIcons() override { iconsAttached = false; }
  void AttachIcons() override { iconsAttached = true; }
  void Refresh() override { ++refreshes; }

  std::vector<ViewRow> rows;
  // This starts as true, so a false value after setLstView shows that the list detached the icons.
  bool iconsAttached = true;
  int scrolls = 0;
  int refreshes = 0;
};

// These are mode 0 rules with masking off; the masked test sets the second field to true.
const clsScoreRules kStandard{0, false};

} // namespace

TEST(Scoring, Tables) {
  struct Case {
    const char *word;
    int mode;
    int score;
  };
  // Mode 0 rises with length: 4 letters give 1, 7 give 5, 8 give 11, and 25 still give 11. Words
  // under 4 letters give 0. Mode 1 gives 2 to the power of the length, capped at 65536 from 16
  // letters on.
  const Case cases[] = {
      {"CASA", 0, 1},
      {"CASAS", 0, 2},
      {"CASADO", 0, 3},
      {"CASADOS", 0, 5},
      {"CASADERA", 0, 11},
      {"QUESO", 0, 2},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 0, 11},
      {"CAS", 0, 0},
      {"CASA", 1, 16},
      {"ABCDEFGHIJ", 1, 1024},
      {"ABCDEFGHIJKLMNO", 1, 32768},
      {"ABCDEFGHIJKLMNOP", 1, 65536},
      {"ABCDEFGHIJKLMNOPQRSTU", 1, 65536},
      {"CASA", 2, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Scoring::getScore(c.word, c.mode), c.score) << c.word << " mode " << c.mode;
  EXPECT_EQ(Scoring::ScoreTableExp[0], 1);
  EXPECT_EQ(Scoring::ScoreTableExp[21], 65536);
  // Each pair is a points value and its category, and values outside the table, such as 4 and 16,
  // fall to category 0.
  const int categories[][2] = {{1, 0}, {2, 1}, {3, 2}, {5, 3}, {11, 4}, {4, 0}, {16, 0}};
  for (const auto &c : categories)
    EXPECT_EQ(Scoring::ScoreCategory(c[0]), c[1]) << c[0];
  // Padding to two characters makes text order match numeric order.
  EXPECT_EQ(Scoring::ScoreText(5), " 5");
  EXPECT_EQ(Scoring::ScoreText(11), "11");
  EXPECT_LT(Scoring::ScoreText(5), Scoring::ScoreText(11)); // sorts as text in numeric order
  EXPECT_LT(Scoring::ScoreText(3), Scoring::ScoreText(5));
}

TEST(Wordlist, AddsScoresAndCounts) {
  RecordingView view;
  clsWordlist list;
  list.setLstView(&view);
  EXPECT_FALSE(view.iconsAttached); // detached while words are being found
  for (const char *w : {"CASA", "CASAS", "CASADO", "CASADOS", "CASADERA"}) {
    ASSERT_TRUE(list.NotInList(w));
    list.AddWord(w, true, kStandard);
  }
  EXPECT_FALSE(list.NotInList("CASA"));
  EXPECT_TRUE(list.NotInList("casa")); // exact comparison
  EXPECT_EQ(list.GetWordCount(), 5);
  // 1 + 2 + 3 + 5 + 11 = 22.
  EXPECT_EQ(list.score(), 22);
  EXPECT_EQ(list.ScoreUnique(), 22);
  EXPECT_EQ(list.UniqueWords(), 5);
  // There is one word in each of the five categories.
  EXPECT_EQ(list.GetWordCountArray(), (std::array<std::int32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(list.GetWord(2), "CASAS");
  // Indexes start at 1, so GetWord(2) is CASAS, and an index past the end gives an empty string.
  EXPECT_EQ(list.GetWord(6), "");
  ASSERT_EQ(view.rows.size(), 5u);
  EXPECT_EQ(view.rows[0].score, " 1");
  EXPECT_EQ(view.rows[4].score, "11");
  EXPECT_EQ(view.rows[4].tag, "CASADERA");
  // Each added word scrolls the view once.
  EXPECT_EQ(view.scrolls, 5);

  list.Clear();
  EXPECT_EQ(list.GetWordCount(), 0);
  EXPECT_EQ(list.score(), 0);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_FALSE(list.completed);
}

TEST(Wordlist, MarkingSharedWordsLeavesUniqueTotalsOnce) {
  RecordingView view;
  clsWordlist own, second, third;
  own.setLstView(&view);
  for (const char *w : {"CASA", "PERRO", "GATOS"})
    own.AddWord(w, true, kStandard);
  second.AddWord("PERRO", false, kStandard);
  third.AddWord("PERRO", false, kStandard);
  third.AddWord("GATOS", false, kStandard);

  // Only PERRO is shared, so the unique score drops from 5 to CASA 1 plus GATOS 2.
  own.MarkDuplicates(second, 2);
  EXPECT_TRUE(view.iconsAttached);
  EXPECT_EQ(view.rows[1].icon, "led2");
  EXPECT_EQ(own.ScoreUnique(), 1 + 2);
  EXPECT_EQ(own.UniqueWords(), 2);
  own.MarkDuplicates(third, 3);
  // A word found by two other lists gets the plain "led" mark instead of a player's colour.
  EXPECT_EQ(view.rows[1].icon, "led"); // a second other finder: neutral LED
  EXPECT_EQ(view.rows[2].icon, "led3");
  EXPECT_EQ(own.ScoreUnique(), 1);
  EXPECT_EQ(own.UniqueWords(), 1);
  EXPECT_EQ(own.GetWordCountArray(), (std::array<std::int32_t, 5>{1, 0, 0, 0, 0}));
  EXPECT_EQ(own.score(), 5); // the plain total is untouched
}

TEST(Wordlist, MaskedWordsAreRevealedAtTheEnd) {
  RecordingView view;
  clsWordlist opponent;
  opponent.setLstView(&view);
  const clsScoreRules masked{0, true};
  opponent.AddWord("QUESO", false, masked);
  opponent.AddWord("CASADERA", false, masked);
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].text, "********");
  EXPECT_EQ(view.rows[0].tag, "QUESO");
  EXPECT_EQ(view.rows[0].score, "");
  // Marking during the game goes by the tag, so it works on masked rows.
  opponent.MarkDuplicate("QUESO", 1, 2);
  EXPECT_EQ(view.rows[0].icon, "led1");
  EXPECT_EQ(opponent.ScoreUnique(), 11);

  opponent.ShowWords(masked);
  EXPECT_EQ(view.rows[0].text, "QUESO");
  EXPECT_EQ(view.rows[0].score, " 2");
  EXPECT_EQ(view.rows[1].text, "CASADERA");
  EXPECT_EQ(view.rows[1].score, "11");
  EXPECT_EQ(view.refreshes, 1);

  // Without masking no row shows until the end, then all appear in order.
  RecordingView hidden;
  clsWordlist unmasked;
  unmasked.setLstView(&hidden);
  unmasked.AddWord("CASA", false, kStandard);
  unmasked.AddWord("PERRO", false, kStandard);
  // When words are neither masked nor added with the visible flag, they add no rows until
  // ShowWords.
  EXPECT_TRUE(hidden.rows.empty());
  unmasked.ShowWords(kStandard);
  ASSERT_EQ(hidden.rows.size(), 2u);
  EXPECT_EQ(hidden.rows[1].text, "PERRO");
  EXPECT_EQ(hidden.rows[1].score, " 2");
}
