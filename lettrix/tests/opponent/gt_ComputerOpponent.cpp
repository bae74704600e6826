/*
 * Tests ComputerOpponent::Plan, which takes the board's words, optional WordTiers and a level,
 * game length in seconds and seed, and returns the words it finds together with the second each
 * one is found. The checks cover repeatability per seed, ordering and bounds, the share of the
 * board's score each level reaches, word length and pace, a preference for common tiers, and empty
 * input. They also check level names and WordTiers parsing, building from graded lists, and
 * loading from next to a dictionary.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "opponent/ComputerOpponent.h"
#include "opponent/WordTiers.h"
#include "scoring/Scoring.h"

namespace {

using ComputerOpponent::FoundWord;
using ComputerOpponent::Level;
using ComputerOpponent::Plan;

// A board's worth of distinct words: many short ones and fewer long ones,
// as real boards hold them. Letters spell the index so each word is unique.
std::vector<std::string> BoardWords() {
  // Makes 162 words (60+45+30+15+8+4). Index n is written in base 26 into the leading letters and
  // the rest stay 'A'; for example n=27 gives 27%26=1, then 1, so the result is "BBAA". n stays
  // below 676, so two letters always suffice and no two words repeat.
  std::vector<std::string> words;
  const std::pair<std::size_t, int> lengths[] = {{4, 60}, {5, 45}, {6, 30},
                                                 {7, 15}, {8, 8},  {9, 4}};
  int n = 0;
  for (const auto &[length, count] : lengths) {
    for (int i = 0; i < count; ++i, ++n) {
      std::string word(length, 'A');
      int v = n;
      for (std::size_t c = 0; c < length && v > 0; ++c, v /= 26)
        word[c] = static_cast<char>('A' + v % 26);
      words.push_back(word);
    }
  }
  return words;
}

// The fraction of the board's total score that the plan collects, with each word scored by
// getScore(word, 0).
double ShareOf(const std::vector<FoundWord> &plan, const std::vector<std::string> &board) {
  double found = 0, total = 0;
  for (const auto &f : plan)
    found += Scoring::getScore(f.word, 0);
  for (const auto &w : board)
    total += Scoring::getScore(w, 0);
  return found / total;
}

// Seed 7 twice must give identical words and seconds; seed 8 must differ in size, in some word or
// in some second.
TEST(ComputerOpponent, SameSeedSamePlanOtherSeedOtherPlan) {
  const auto words = BoardWords();
  for (const Level level : {Level::Beginner, Level::Intermediate, Level::Expert}) {
    const auto a = Plan(words, nullptr, {level, 180, 7});
    const auto b = Plan(words, nullptr, {level, 180, 7});
    const auto c = Plan(words, nullptr, {level, 180, 8});
    ASSERT_EQ(a.size(), b.size()) << ComputerOpponent::LevelName(level);
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].second, b[i].second);
      EXPECT_EQ(a[i].word, b[i].word);
    }
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; !differs && i < a.size(); ++i)
      differs = a[i].word != c[i].word || a[i].second != c[i].second;
    EXPECT_TRUE(differs) << ComputerOpponent::LevelName(level);
  }
}

// For each case and seeds 1 to 20, the plan is non-empty even in a 2-second game. Seconds never go
// down and stay below the game length, every word comes from the board, and no word repeats.
TEST(ComputerOpponent, PlanIsOrderedWithinTheGameAndFromTheBoard) {
  const auto words = BoardWords();
  const std::set<std::string> board(words.begin(), words.end());
  struct Case {
    const char *name;
    Level level;
    int seconds;
  };
  const Case cases[] = {{"beginner, 3 minutes", Level::Beginner, 180},
                        {"expert, 1 minute", Level::Expert, 60},
                        {"expert, 5 minutes", Level::Expert, 300},
                        {"intermediate, a 2-second game", Level::Intermediate, 2}};
  for (const Case &c : cases) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      const auto plan = Plan(words, nullptr, {c.level, c.seconds, seed});
      ASSERT_FALSE(plan.empty()) << c.name;
      std::set<std::string> seen;
      int last = 0;
      for (const FoundWord &f : plan) {
        EXPECT_GE(f.second, last) << c.name;
        EXPECT_LT(f.second, c.seconds) << c.name;
        EXPECT_TRUE(board.count(f.word)) << c.name;
        EXPECT_TRUE(seen.insert(f.word).second) << c.name << ": " << f.word << " twice";
        last = f.second;
      }
    }
  }
}

// Over 200 seeds each game must fall within 0.03 of its level's band, for example between 0.07 and
// 0.18 for Beginner, and the mean must fall strictly inside the band.
TEST(ComputerOpponent, StrengthsReachTheirShareOfTheBoard) {
  const auto words = BoardWords();
  struct Case {
    Level level;
    double low, high;
  };
  const Case cases[] = {{Level::Beginner, 0.10, 0.15},
                        {Level::Intermediate, 0.25, 0.35},
                        {Level::Expert, 0.50, 0.65}};
  for (const Case &c : cases) {
    double sum = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      const double share = ShareOf(Plan(words, nullptr, {c.level, 180, seed}), words);
      sum += share;
      // Each game stays near its strength's range, not only the average.
      EXPECT_GT(share, c.low - 0.03) << ComputerOpponent::LevelName(c.level) << " seed " << seed;
      EXPECT_LT(share, c.high + 0.03) << ComputerOpponent::LevelName(c.level) << " seed " << seed;
    }
    const double mean = sum / 200;
    EXPECT_GT(mean, c.low) << ComputerOpponent::LevelName(c.level);
    EXPECT_LT(mean, c.high) << ComputerOpponent::LevelName(c.level);
  }
}

// Seconds below 90 count as the first half of the 180-second game. The beginner's mean word length
// must be at least 0.3 letters shorter than the expert's.
TEST(ComputerOpponent, WeakerPlayersKeepToShortWordsAndSlowDown) {
  const auto words = BoardWords();
  std::map<Level, double> meanLength;
  for (const Level level : {Level::Beginner, Level::Expert}) {
    double letters = 0, count = 0, firstHalf = 0, secondHalf = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
      for (const FoundWord &f : Plan(words, nullptr, {level, 180, seed})) {
        letters += static_cast<double>(f.word.size());
        ++count;
        (f.second < 90 ? firstHalf : secondHalf) += 1;
      }
    }
    meanLength[level] = letters / count;
    // The pace slows: more words in the first half of the game than in the second.
    EXPECT_GT(firstHalf, 1.3 * secondHalf) << ComputerOpponent::LevelName(level);
  }
  EXPECT_LT(meanLength[Level::Beginner] + 0.3, meanLength[Level::Expert]);
}

TEST(ComputerOpponent, CommonWordsAreFoundMoreOftenThanRareOnes) {
  // Forty five-letter words, half of them common, half rare.
  std::vector<std::string> words;
  // Even-numbered words go under tier 10 here; odd ones go into rareTiers, which is appended
  // after, under tier 95.
  std::string tierFile = ";test\r\n=10\r\n";
  std::string rareTiers = "=95\r\n";
  // The first two letters carry i in base 26, for example i=27 gives "BBAAA", so all 40 words are
  // distinct.
  for (int i = 0; i < 40; ++i) {
    std::string word = "AAAAA";
    word[0] = static_cast<char>('A' + i % 26);
    word[1] = static_cast<char>('A' + i / 26);
    words.push_back(word);
    (i % 2 == 0 ? tierFile : rareTiers) += word + "\r\n";
  }
  const WordTiers tiers = WordTiers::Parse(tierFile + rareTiers);
  ASSERT_EQ(tiers.size(), 40u);
  int common = 0, rare = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    for (const FoundWord &f : Plan(words, &tiers, {Level::Intermediate, 180, seed}))
      (tiers.TierOf(f.word) == 10 ? common : rare) += 1;
  }
  // Over 100 intermediate games, tier-10 words must be found more than twice as often as tier-95
  // ones.
  EXPECT_GT(common, 2 * rare);
}

// No words means an empty plan; so does a board with only words the game never scores.
TEST(ComputerOpponent, NothingToFindOnAnEmptyBoard) {
  EXPECT_TRUE(Plan({}, nullptr, {Level::Expert, 180, 1}).empty());
  // Words the game never scores are not found either.
  EXPECT_TRUE(Plan({"CAT", "DOG", "A"}, nullptr, {Level::Expert, 180, 1}).empty());
}

// Names match regardless of case but must match exactly otherwise: an empty name, a trailing space
// or an unknown name give nullopt.
TEST(ComputerOpponent, LevelNames) {
  struct Case {
    const char *text;
    std::optional<Level> level;
  };
  const Case cases[] = {{"beginner", Level::Beginner}, {"Intermediate", Level::Intermediate},
                        {"EXPERT", Level::Expert},     {"", std::nullopt},
                        {"expert ", std::nullopt},     {"master", std::nullopt}};
  for (const Case &c : cases)
    EXPECT_EQ(ComputerOpponent::LevelFromName(c.text), c.level) << '"' << c.text << '"';
}

// Each case lists words with their expected tier. A bad tier line (=x5, =0, =100) drops the words
// under it until the next valid tier line, and a repeated word keeps the smaller tier.
TEST(WordTiers, ParsesTiersAndSkipsWhatIsDamaged) {
  struct Case {
    const char *name;
    std::string bytes;
    std::map<std::string, std::optional<int>> expected;
  };
  const Case cases[] = {
      {"plain, CR LF",
       ";h\r\n=10\r\nHOUSE\r\nTREE\r\n=35\r\nABBEY\r\n",
       {{"HOUSE", 10}, {"TREE", 10}, {"ABBEY", 35}, {"NONE", std::nullopt}}},
      {"LF only, no last line end", "=20\nWORD\n=50\nRARE", {{"WORD", 20}, {"RARE", 50}}},
      {"words before any tier line",
       "LOST\r\n=10\r\nKEPT\r\n",
       {{"LOST", std::nullopt}, {"KEPT", 10}}},
      {"a damaged tier line drops its words",
       "=10\r\nGOOD\r\n=x5\r\nBAD\r\n=0\r\nZERO\r\n=100\r\nHUGE\r\n=55\r\nBACK\r\n",
       {{"GOOD", 10},
        {"BAD", std::nullopt},
        {"ZERO", std::nullopt},
        {"HUGE", std::nullopt},
        {"BACK", 55}}},
      {"lower case, blanks and overlong lines are not words",
       "=10\r\nlower\r\nTWO WORDS\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nOK\r\n",
       {{"lower", std::nullopt},
        {"TWO WORDS", std::nullopt},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", std::nullopt},
        {"OK", 10}}},
      {"a word listed twice keeps its smaller tier",
       "=60\r\nTWICE\r\n=20\r\nTWICE\r\n",
       {{"TWICE", 20}}},
      {"zero bytes and binary noise",
       std::string("=10\r\nA\0B\r\n\xFF\xFE\r\nFINE\r\n", 20),
       {{"FINE", 10}}},
  };
  // A word missing from a case's map is simply not checked.
  for (const Case &c : cases) {
    const WordTiers tiers = WordTiers::Parse(c.bytes);
    for (const auto &[word, tier] : c.expected)
      EXPECT_EQ(tiers.TierOf(word), tier) << c.name << ": " << word;
  }
}

// Each pair is a tier and a word list, and a word takes the smallest tier it appears under. The
// tier-0 list is left out entirely, and the header text becomes the first line after "; ". The
// four words kept are HOUSE, CAFE, ABBEY and ZYMURGY.
TEST(WordTiers, BuildsTheEnglishFileFromGradedLists) {
  // The smallest list wins; words as the English dictionary holds them
  // (accents folded, upper case); short words, names and possessives left out.
  const std::string common = "the\nhouse\ncafé\nAlice\ntree's\n";
  const std::string rarer = "house\nabbey\nzymurgy\n";
  const std::string bytes =
      WordTiers::BuildEnglish({{35, rarer}, {10, common}, {0, "ignored\n"}}, " test tiers");
  EXPECT_EQ(bytes.rfind("; test tiers\r\n", 0), 0u);
  const WordTiers tiers = WordTiers::Parse(bytes);
  EXPECT_EQ(tiers.TierOf("HOUSE"), 10);
  EXPECT_EQ(tiers.TierOf("CAFE"), 10);
  EXPECT_EQ(tiers.TierOf("ABBEY"), 35);
  EXPECT_EQ(tiers.TierOf("ZYMURGY"), 35);
  EXPECT_EQ(tiers.TierOf("THE"), std::nullopt);
  EXPECT_EQ(tiers.TierOf("ALICE"), std::nullopt);
  EXPECT_EQ(tiers.TierOf("IGNORED"), std::nullopt);
  EXPECT_EQ(tiers.size(), 4u);

  // Given the dictionary, only the words it holds keep a tier.
  const std::string lex = "; English\r\nABBEY\r\nHOUSE\r\nNOTLISTED\r\n";
  const WordTiers held =
      WordTiers::Parse(WordTiers::BuildEnglish({{35, rarer}, {10, common}}, " t", lex));
  EXPECT_EQ(held.size(), 2u);
  EXPECT_EQ(held.TierOf("HOUSE"), 10);
  EXPECT_EQ(held.TierOf("ABBEY"), 35);
  EXPECT_EQ(held.TierOf("ZYMURGY"), std::nullopt);
}

// The folder name carries the process id, so runs side by side do not share files. Mine.tiers is
// found for both Mine.lex and Mine.LEX, while Other.lex has no tier file and so gets empty tiers.
TEST(WordTiers, LoadedFromBesideTheDictionary) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("gt_tiers_" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(folder);
  std::ofstream((folder / "Mine.tiers").string(), std::ios::binary) << "=20\r\nWORD\r\n";
  EXPECT_EQ(ComputerOpponent::LoadTiersBeside((folder / "Mine.lex").string()).TierOf("WORD"), 20);
  EXPECT_EQ(ComputerOpponent::LoadTiersBeside((folder / "Mine.LEX").string()).TierOf("WORD"), 20);
  // No tier file: no tiers, and length alone counts.
  EXPECT_TRUE(ComputerOpponent::LoadTiersBeside((folder / "Other.lex").string()).empty());
  // EXPECT failures above do not stop the test, so the folder is still removed.
  std::filesystem::remove_all(folder);
}

} // namespace
