#include "records/GameHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using GameHistory::GameRecord;

// A history file in a folder of its own, removed afterwards.
struct TempHistory {
  fs::path folder;
  fs::path file;
  TempHistory() {
    folder =
        fs::temp_directory_path() /
        ("lettrix-history-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = folder / "history.tsv";
  }
  ~TempHistory() { fs::remove_all(folder); }
  std::string text() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string &text) const {
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
  }
};

GameRecord game(const char *date, const char *dictionary, int minutes, std::int64_t score,
                std::int64_t boardScore, std::int64_t words = 10) {
  GameRecord r;
  r.date = date;
  r.dictionary = dictionary;
  r.minutes = minutes;
  r.code = "EN-LETTQ-AFRDR-YIACI-RSDNX-ORUSM-P";
  r.score = score;
  r.words = words;
  r.boardScore = boardScore;
  return r;
}

bool same(const GameRecord &a, const GameRecord &b) {
  return a.date == b.date && a.dictionary == b.dictionary && a.minutes == b.minutes &&
         a.code == b.code && a.score == b.score && a.words == b.words &&
         a.boardScore == b.boardScore;
}

} // namespace

TEST(GameHistory, AppendedGamesReadBackInOrder) {
  TempHistory h;
  // No file yet: an empty history, nothing damaged.
  const auto none = GameHistory::Load(h.file.string());
  EXPECT_TRUE(none.games.empty());
  EXPECT_EQ(none.damagedLines, 0u);

  const GameRecord games[] = {game("2026-12-01T10:00:00Z", "English", 3, 12, 140),
                              game("2026-12-02T10:00:00Z", "Español", 2, 7, 90),
                              game("2026-12-03T10:00:00Z", "English", 3, 20, 160)};
  for (const GameRecord &g : games)
    ASSERT_TRUE(GameHistory::Append(h.file.string(), g));
  EXPECT_EQ(h.text().substr(0, h.text().find('\n')),
            "2026-12-01T10:00:00Z\tEnglish\t3\tEN-LETTQ-AFRDR-YIACI-RSDNX-ORUSM-P\t12\t10\t140");
  const auto history = GameHistory::Load(h.file.string());
  ASSERT_EQ(history.games.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(same(history.games[i], games[i])) << i;
}

// A line that cannot be read is skipped and counted; the games around it
// stay.
TEST(GameHistory, DamagedLinesAreSkippedAndCounted) {
  TempHistory h;
  const std::string good1 =
      GameHistory::FormatLine(game("2026-12-01T10:00:00Z", "English", 3, 5, 50));
  const std::string good2 =
      GameHistory::FormatLine(game("2026-12-02T10:00:00Z", "English", 3, 6, 60));
  struct Bad {
    const char *name;
    std::string line;
  };
  const Bad bad[] = {
      {"binary noise", std::string("\x01\xff\x00garbage", 11)},
      {"too few fields", "2026-12-01T10:00:00Z\tEnglish\t3"},
      {"too many fields", good1 + "\textra"},
      {"a score that is no number", "2026-12-01T10:00:00Z\tEnglish\t3\tCODE\tlots\t1\t2"},
      {"a negative score", "2026-12-01T10:00:00Z\tEnglish\t3\tCODE\t-4\t1\t2"},
      {"no date", "yesterday\tEnglish\t3\tCODE\t4\t1\t2"},
      {"no minutes", "2026-12-01T10:00:00Z\tEnglish\t0\tCODE\t4\t1\t2"},
  };
  for (const Bad &b : bad) {
    EXPECT_FALSE(GameHistory::ParseLine(b.line)) << b.name;
    const auto history = GameHistory::ParseText(good1 + "\n" + b.line + "\n\n" + good2 + "\r\n");
    ASSERT_EQ(history.games.size(), 2u) << b.name;
    EXPECT_EQ(history.games[1].score, 6) << b.name;
    EXPECT_EQ(history.damagedLines, 1u) << b.name;
    EXPECT_EQ(history.firstDamagedLine, 2u) << b.name;
  }
  // Several damaged lines make one report: how many, and where the first is.
  const auto many = GameHistory::ParseText(good1 + "\nx\ny\n" + good2 + "\nz");
  EXPECT_EQ(many.games.size(), 2u);
  EXPECT_EQ(many.damagedLines, 3u);
  EXPECT_EQ(many.firstDamagedLine, 2u);
}

// A write cut short leaves a last line without its end; the next game goes
// on a line of its own, and every earlier game is still there.
TEST(GameHistory, InterruptedWriteLosesNothingElse) {
  TempHistory h;
  ASSERT_TRUE(
      GameHistory::Append(h.file.string(), game("2026-12-01T10:00:00Z", "English", 3, 5, 50)));
  const std::string whole =
      GameHistory::FormatLine(game("2026-12-02T10:00:00Z", "English", 3, 9, 70));
  h.write(whole.substr(0, whole.size() / 2)); // the program died mid-line
  ASSERT_TRUE(
      GameHistory::Append(h.file.string(), game("2026-12-03T10:00:00Z", "English", 3, 8, 80)));
  const auto history = GameHistory::Load(h.file.string());
  ASSERT_EQ(history.games.size(), 2u);
  EXPECT_EQ(history.games[0].score, 5);
  EXPECT_EQ(history.games[1].score, 8);
  EXPECT_EQ(history.damagedLines, 1u);
  EXPECT_EQ(history.firstDamagedLine, 2u);
  // The file only grew: the first game's line is untouched at the start.
  EXPECT_EQ(
      h.text().rfind(GameHistory::FormatLine(game("2026-12-01T10:00:00Z", "English", 3, 5, 50)), 0),
      0u);
}

TEST(GameHistory, AppendFailsWhereNothingCanBeWritten) {
  TempHistory h;
  EXPECT_FALSE(GameHistory::Append((h.folder / "missing" / "history.tsv").string(),
                                   game("2026-12-01T10:00:00Z", "English", 3, 5, 50)));
  EXPECT_FALSE(
      GameHistory::Append(h.folder.string(), game("2026-12-01T10:00:00Z", "English", 3, 5, 50)));
}

// Texts that would break a line are kept to one line.
TEST(GameHistory, TextsStayOnOneLine) {
  GameRecord r = game("2026-12-01T10:00:00Z", "My\tOwn\nWords", 3, 5, 50);
  const std::string line = GameHistory::FormatLine(r);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto back = GameHistory::ParseLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dictionary, "My Own Words");
}

TEST(GameHistory, BestScorePerDictionaryAndLength) {
  const std::vector<GameRecord> games = {
      game("2026-12-01T10:00:00Z", "English", 3, 12, 100, 9),
      game("2026-12-02T10:00:00Z", "English", 3, 20, 100, 14),
      game("2026-12-03T10:00:00Z", "English", 2, 8, 100, 6),
      game("2026-12-04T10:00:00Z", "Español", 3, 15, 100, 11),
      game("2026-12-05T10:00:00Z", "English", 3, 20, 100, 13), // a tie: the earlier stays
  };
  const auto best = GameHistory::BestScores(games);
  ASSERT_EQ(best.size(), 3u);
  struct Expected {
    const char *dictionary;
    int minutes;
    std::int64_t score;
    std::int64_t words;
    const char *date;
    std::size_t games;
  };
  const Expected expected[] = {{"English", 2, 8, 6, "2026-12-03T10:00:00Z", 1},
                               {"English", 3, 20, 14, "2026-12-02T10:00:00Z", 3},
                               {"Español", 3, 15, 11, "2026-12-04T10:00:00Z", 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(best[i].dictionary, expected[i].dictionary) << i;
    EXPECT_EQ(best[i].minutes, expected[i].minutes) << i;
    EXPECT_EQ(best[i].score, expected[i].score) << i;
    EXPECT_EQ(best[i].words, expected[i].words) << i;
    EXPECT_EQ(best[i].date, expected[i].date) << i;
    EXPECT_EQ(best[i].games, expected[i].games) << i;
  }
}

TEST(GameHistory, ProgressIsTheShareWithAMovingAverage) {
  std::vector<GameRecord> games;
  // Shares of 10, 20, 30, 40, 50, 60 per cent, then a board without points.
  for (int i = 1; i <= 6; ++i)
    games.push_back(game("2026-12-01T10:00:00Z", "English", 3, 10 * i, 100));
  games.push_back(game("2026-12-08T10:00:00Z", "English", 3, 0, 0));
  const auto points = GameHistory::Progress(games, 3);
  ASSERT_EQ(points.size(), 7u);
  const double shares[] = {10, 20, 30, 40, 50, 60, 0};
  // The first games average what there is; then the last three.
  const double averages[] = {10, 15, 20, 30, 40, 50, 110.0 / 3};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(points[i].share, shares[i]) << i;
    EXPECT_NEAR(points[i].average, averages[i], 1e-9) << i;
  }
  EXPECT_TRUE(GameHistory::Progress({}).empty());
}

// A game against the computer is marked on its line; a solo game's line stays
// as it always was, and both kinds keep best scores of their own.
TEST(GameHistory, GamesAgainstTheComputerAreToldApart) {
  GameRecord computer = game("2026-12-02T10:00:00Z", "English", 3, 30, 100, 5);
  computer.opponent = GameHistory::Opponent::Computer;
  const GameRecord solo = game("2026-12-01T10:00:00Z", "English", 3, 20, 100, 9);
  EXPECT_EQ(GameHistory::FormatLine(solo).find("computer"), std::string::npos);
  EXPECT_EQ(GameHistory::FormatLine(computer),
            "2026-12-02T10:00:00Z\tEnglish\t3\tEN-LETTQ-AFRDR-YIACI-RSDNX-ORUSM-P\t30\t5\t100\t"
            "computer");
  const auto back = GameHistory::ParseLine(GameHistory::FormatLine(computer));
  ASSERT_TRUE(back);
  EXPECT_TRUE(same(*back, computer));
  EXPECT_EQ(back->opponent, GameHistory::Opponent::Computer);
  EXPECT_EQ(GameHistory::ParseLine(GameHistory::FormatLine(solo))->opponent,
            GameHistory::Opponent::None);

  const auto best = GameHistory::BestScores({solo, computer});
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].opponent, GameHistory::Opponent::None);
  EXPECT_EQ(best[0].score, 20);
  EXPECT_EQ(best[1].opponent, GameHistory::Opponent::Computer);
  EXPECT_EQ(best[1].score, 30);

  TempHistory h;
  ASSERT_TRUE(GameHistory::Append(h.file.string(), solo));
  ASSERT_TRUE(GameHistory::Append(h.file.string(), computer));
  GameHistory::HistoryFile file(h.file.string());
  file.Refresh();
  ASSERT_EQ(file.size(), 2u);
  EXPECT_TRUE(same(file.Game(0), solo));
  EXPECT_TRUE(same(file.Game(1), computer));
  EXPECT_EQ(file.OpponentOf(1), GameHistory::Opponent::Computer);
  const auto fileBest = file.BestScores();
  ASSERT_EQ(fileBest.size(), 2u);
  EXPECT_EQ(fileBest[1].opponent, GameHistory::Opponent::Computer);
  EXPECT_EQ(fileBest[1].words, 5);
}

// The file as the records window keeps it: the same games, damage and best
// scores as reading it whole, for every way the file can look.
TEST(GameHistory, HistoryFileReadsTheSameAsLoad) {
  const std::string good1 =
      GameHistory::FormatLine(game("2026-12-01T10:00:00Z", "English", 3, 5, 50));
  const std::string good2 =
      GameHistory::FormatLine(game("2026-12-02T10:00:00Z", "Italiano", 2, 9, 60, 4));
  struct Case {
    const char *name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"two games", good1 + "\n" + good2 + "\n"},
      {"CR LF and blank lines", good1 + "\r\n\r\n" + good2 + "\r\n"},
      {"damage between", good1 + "\nnoise\n" + good2 + "\nmore noise\n"},
      {"last line without its end", good1 + "\n" + good2},
      {"cut last line", good1 + "\n" + good2.substr(0, 12)},
      {"a line longer than a read", good1 + "\n" + std::string(200000, 'x') + "\n" + good2 + "\n"},
  };
  for (const Case &c : cases) {
    TempHistory h;
    h.write(c.text);
    const auto whole = GameHistory::Load(h.file.string());
    GameHistory::HistoryFile file(h.file.string());
    file.Refresh();
    ASSERT_EQ(file.size(), whole.games.size()) << c.name;
    for (std::size_t i = 0; i < file.size(); ++i)
      EXPECT_TRUE(same(file.Game(i), whole.games[i])) << c.name << " " << i;
    EXPECT_EQ(file.DamagedLines(), whole.damagedLines) << c.name;
    EXPECT_EQ(file.FirstDamagedLine(), whole.firstDamagedLine) << c.name;
    const auto best = GameHistory::BestScores(whole.games);
    const auto fileBest = file.BestScores();
    ASSERT_EQ(fileBest.size(), best.size()) << c.name;
    for (std::size_t i = 0; i < best.size(); ++i) {
      EXPECT_EQ(fileBest[i].dictionary, best[i].dictionary) << c.name;
      EXPECT_EQ(fileBest[i].score, best[i].score) << c.name;
      EXPECT_EQ(fileBest[i].games, best[i].games) << c.name;
      EXPECT_EQ(fileBest[i].date, best[i].date) << c.name;
    }
  }
}

// Reading again takes only what was appended: an earlier line changed in
// place (which no program does) is not read again, a new game is. A file
// replaced by another, or cut shorter, is read from the start.
TEST(GameHistory, HistoryFileReadsOnlyWhatWasAdded) {
  TempHistory h;
  ASSERT_TRUE(
      GameHistory::Append(h.file.string(), game("2026-12-01T10:00:00Z", "English", 3, 5, 50)));
  GameHistory::HistoryFile file(h.file.string());
  EXPECT_TRUE(file.Refresh());
  EXPECT_FALSE(file.Refresh()); // nothing new
  ASSERT_EQ(file.size(), 1u);

  {
    std::fstream in(h.file, std::ios::binary | std::ios::in | std::ios::out);
    const std::string text = h.text();
    in.seekp(static_cast<std::streamoff>(text.find("\t5\t")));
    in << "\t7\t";
  }
  ASSERT_TRUE(
      GameHistory::Append(h.file.string(), game("2026-12-02T10:00:00Z", "English", 3, 8, 80)));
  EXPECT_TRUE(file.Refresh());
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file.Score(0), 5);
  EXPECT_EQ(file.Score(1), 8);

  // A line being written shows as damage until it is whole.
  const std::string third =
      GameHistory::FormatLine(game("2026-12-03T10:00:00Z", "English", 3, 4, 40));
  h.write(third.substr(0, 10));
  EXPECT_TRUE(file.Refresh());
  EXPECT_EQ(file.size(), 2u);
  EXPECT_EQ(file.DamagedLines(), 1u);
  h.write(third.substr(10) + "\n");
  EXPECT_TRUE(file.Refresh());
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(file.Score(2), 4);
  EXPECT_EQ(file.DamagedLines(), 0u);

  // Another, shorter file in its place.
  fs::remove(h.file);
  ASSERT_TRUE(
      GameHistory::Append(h.file.string(), game("2026-12-04T10:00:00Z", "Español", 2, 6, 30)));
  EXPECT_TRUE(file.Refresh());
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file.Dictionary(0), "Español");
  fs::remove(h.file);
  EXPECT_TRUE(file.Refresh());
  EXPECT_TRUE(file.empty());
}

// The chart's points for the latest games average over the games before them
// as well, exactly as over the whole history.
TEST(GameHistory, RecentProgressIsTheEndOfTheWholeProgress) {
  TempHistory h;
  std::vector<GameRecord> games;
  for (int i = 0; i < 40; ++i)
    games.push_back(game("2026-12-01T10:00:00Z", "English", 3, (i * 7) % 30, 20 + i % 9));
  for (const GameRecord &g : games)
    ASSERT_TRUE(GameHistory::Append(h.file.string(), g));
  GameHistory::HistoryFile file(h.file.string());
  file.Refresh();
  const auto whole = GameHistory::Progress(games);
  for (const std::size_t count : {0u, 1u, 5u, 12u, 40u, 100u}) {
    const auto recent = file.RecentProgress(count);
    ASSERT_EQ(recent.size(), std::min<std::size_t>(count, 40)) << count;
    for (std::size_t i = 0; i < recent.size(); ++i) {
      const auto &expected = whole[whole.size() - recent.size() + i];
      EXPECT_DOUBLE_EQ(recent[i].share, expected.share) << count << " " << i;
      EXPECT_NEAR(recent[i].average, expected.average, 1e-9) << count << " " << i;
    }
  }
}

// A hand-made or damaged history costs bounded time and memory: only a
// regular file is read (a named pipe would wait for ever), a line longer
// than any game's keeps none of its bytes, and each dictionary name is held
// once however many there are.
TEST(GameHistory, OnlyARegularFileIsReadAndWithinBounds) {
  TempHistory h;
  ASSERT_EQ(::mkfifo(h.file.c_str(), 0600), 0);
  GameHistory::HistoryFile pipe(h.file.string());
  EXPECT_FALSE(pipe.Refresh());
  EXPECT_EQ(pipe.size(), 0u);
  EXPECT_TRUE(GameHistory::Load(h.file.string()).games.empty());
  fs::remove(h.file);

  const std::string good =
      GameHistory::FormatLine(game("2026-12-01T10:00:00Z", "English", 3, 5, 50));
  h.write(std::string(3 << 20, '\0') + "\n" + good + "\n" + std::string(1 << 20, 'x'));
  GameHistory::HistoryFile file(h.file.string());
  EXPECT_TRUE(file.Refresh());
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file.Game(0).score, 5);
  EXPECT_EQ(file.DamagedLines(), 2u);
  EXPECT_EQ(file.FirstDamagedLine(), 1u);
}

TEST(GameHistory, DictionaryNamesAreHeldOnce) {
  TempHistory h;
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += GameHistory::FormatLine(game("2026-12-01T10:00:00Z",
                                         ("Dict" + std::to_string(i % 5000)).c_str(), 3, i, 50)) +
            "\n";
  h.write(text);
  GameHistory::HistoryFile file(h.file.string());
  file.Refresh();
  ASSERT_EQ(file.size(), 20000u);
  EXPECT_EQ(file.Dictionary(4999), "Dict4999");
  EXPECT_EQ(&file.Dictionary(4999), &file.Dictionary(9999));
  EXPECT_EQ(file.BestScores().size(), 5000u);
}
