#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace {

namespace fs = std::filesystem;

// A .lex file made from a fixture word list, and the same words in memory.
struct TestDictionary {
  fs::path path;
  std::set<std::string> words;
  std::set<std::string> prefixes;

  TestDictionary(const char *wordList, LexBuilder::Language language) {
    std::ifstream in(std::string(TEST_DATA_DIR "/") + wordList, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto built = LexBuilder::BuildLex(text.str(), language, " solver test");
    path = fs::temp_directory_path() / (std::string("lettrix-solver-") + wordList + ".lex");
    std::ofstream(path, std::ios::binary)
        .write(built.bytes.data(), static_cast<std::streamsize>(built.bytes.size()));
    std::istringstream lines(built.bytes);
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
      line.pop_back(); // CR
      words.insert(line);
      for (std::size_t n = 1; n <= line.size(); ++n)
        prefixes.insert(line.substr(0, n));
    }
  }
  ~TestDictionary() { fs::remove(path); }
};

// Every path of every length over the board, walked without the path tree or
// the dictionary file: the strings no word begins with are the only ones cut.
std::set<std::string> bruteForce(const clsBoard &board, const TestDictionary &dict) {
  std::set<std::string> found;
  std::vector<bool> used(25, false);
  std::function<void(int, const std::string &)> walk = [&](int tile, const std::string &prefix) {
    const std::string s = prefix + board.TileValue(tile);
    if (!dict.prefixes.count(s))
      return;
    if (s.size() >= 4 && dict.words.count(s))
      found.insert(s);
    used[static_cast<std::size_t>(tile)] = true;
    const int row = tile / 5, column = tile % 5;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int r = row + dr, c = column + dc;
        if ((dr || dc) && r >= 0 && r < 5 && c >= 0 && c < 5 &&
            !used[static_cast<std::size_t>(r * 5 + c)])
          walk(r * 5 + c, s);
      }
    used[static_cast<std::size_t>(tile)] = false;
  };
  for (int t = 0; t < 25; ++t)
    walk(t, "");
  return found;
}

std::vector<std::string> solve(const std::string &boardText, const TestDictionary &dict,
                               Solver::Statistics *stats = nullptr) {
  clsBoard board;
  board.CreateBoard(boardText);
  clsDictionary dictionary;
  EXPECT_EQ(dictionary.LoadDictionary(dict.path.string()), 0);
  clsWordlist W;
  const auto s = Solver::RunSolverWalk(board, dictionary, W, clsScoreRules{});
  if (stats)
    *stats = s;
  std::vector<std::string> words;
  for (std::int32_t i = 1; i <= W.GetWordCount(); ++i)
    words.push_back(W.GetWord(i));
  return words;
}

} // namespace

// The solver's words, in the order it lists them, are exactly the brute-force
// words in ascending code-unit order (the depth-first walk takes the letters
// in that order, "QU" as one unit).
TEST(Solver, EqualsBruteForceInAscendingOrder) {
  struct Case {
    const char *board;
    const char *wordList;
    LexBuilder::Language language;
  };
  const Case cases[] = {
      {"SERSPATGLINESERSPATGLINES", "words-en.txt", LexBuilder::Language::English},
      {"QUITEAXRSNOLDEPMCHABTRIGS", "words-en.txt", LexBuilder::Language::English},
      {"CATSDOGSBIRDHENSRATSEELSA", "words-en.txt", LexBuilder::Language::English},
      {"EEEEEEEEEEEEEEEEEEEEEEEEE", "words-en.txt", LexBuilder::Language::English},
      {"CAÑONAÑOSIÑADUERBESOTACEN", "words-es.txt", LexBuilder::Language::Spanish},
      {"ÑANDUCAÑOSAÑONIÑATEROSUEÑ", "words-es.txt", LexBuilder::Language::Spanish},
      {"NOÑOZRAÑOAZOÑOZNAÑOZANOÑA", "words-es.txt", LexBuilder::Language::Spanish},
  };
  for (const Case &c : cases) {
    const TestDictionary dict(c.wordList, c.language);
    const std::string boardText = cp1252::fromUtf8(c.board);
    clsBoard board;
    board.CreateBoard(boardText);
    const std::set<std::string> expected = bruteForce(board, dict);
    const std::vector<std::string> got = solve(boardText, dict);
    EXPECT_EQ(got, std::vector<std::string>(expected.begin(), expected.end())) << c.board;
  }
}

TEST(Solver, EdgeCases) {
  const TestDictionary dict("words-en.txt", LexBuilder::Language::English);
  // No word at all.
  EXPECT_TRUE(solve("JJJJJJJJJJJJJJJJJJJJJJJJJ", dict).empty());
  // QUIT with a Q tile is a four-character word; "QUI" never is.
  const auto withQ = solve("QITJJJJJJJJJJJJJJJJJJJJJJ", dict);
  EXPECT_EQ(withQ, (std::vector<std::string>{"QUIT"}));
  // A board full of paths that spell the same words lists each word once.
  const auto many = solve("TESTSTESTSTESTSTESTSTESTS", dict);
  EXPECT_EQ(std::set<std::string>(many.begin(), many.end()).size(), many.size());
  EXPECT_FALSE(many.empty());
}

TEST(Solver, LooksUpEachStringOnce) {
  // On a board of one letter every path of a length spells the same string,
  // so the lookups are one per length however many paths there are.
  const TestDictionary dict("words-en.txt", LexBuilder::Language::English);
  Solver::Statistics stats;
  solve("EEEEEEEEEEEEEEEEEEEEEEEEE", dict, &stats);
  EXPECT_LE(stats.lookups, 25u);
  EXPECT_GT(stats.nodes, 25u);
}

namespace {

// Whether tiles is a path of the board that spells word: tiles on the board,
// each used once, each touching the one before by an edge or a corner.
std::string pathProblem(const clsBoard &board, const std::string &word,
                        const std::vector<int> &tiles) {
  std::string spelled;
  std::set<int> seen;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int t = tiles[i];
    if (t < 0 || t > 24)
      return "tile out of the board";
    if (!seen.insert(t).second)
      return "tile used twice";
    if (i > 0) {
      const int p = tiles[i - 1];
      if (std::abs(t / 5 - p / 5) > 1 || std::abs(t % 5 - p % 5) > 1)
        return "tiles do not touch";
    }
    spelled += board.TileValue(t);
  }
  return spelled == word ? std::string() : "spells " + spelled;
}

} // namespace

// Every word the solver lists comes with a path that spells it on the board,
// and asking for one word's path alone gives that same first path.
TEST(Solver, PathsSpellEveryWord) {
  struct Case {
    const char *board;
    const char *wordList;
    LexBuilder::Language language;
  };
  const Case cases[] = {
      {"SERSPATGLINESERSPATGLINES", "words-en.txt", LexBuilder::Language::English},
      {"QUITEAXRSNOLDEPMCHABTRIGS", "words-en.txt", LexBuilder::Language::English},
      {"TESTSTESTSTESTSTESTSTESTS", "words-en.txt", LexBuilder::Language::English},
      {"CAÑONAÑOSIÑADUERBESOTACEN", "words-es.txt", LexBuilder::Language::Spanish},
  };
  for (const Case &c : cases) {
    const TestDictionary dict(c.wordList, c.language);
    clsBoard board;
    board.CreateBoard(cp1252::fromUtf8(c.board));
    clsDictionary dictionary;
    ASSERT_EQ(dictionary.LoadDictionary(dict.path.string()), 0);
    clsWordlist W;
    std::vector<std::pair<std::string, std::vector<int>>> paths;
    Solver::RunSolverWalk(board, dictionary, W, clsScoreRules{}, {},
                          [&paths](const std::string &word, const std::vector<int> &tiles) {
                            paths.emplace_back(word, tiles);
                          });
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(W.GetWordCount())) << c.board;
    ASSERT_FALSE(paths.empty()) << c.board;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const auto &[word, tiles] = paths[i];
      EXPECT_EQ(word, W.GetWord(static_cast<std::int32_t>(i + 1)));
      EXPECT_EQ(pathProblem(board, word, tiles), "") << c.board << " " << word;
      EXPECT_EQ(Solver::FirstPath(board, word), tiles) << c.board << " " << word;
    }
  }
}

TEST(Solver, FirstPathOfWordsNotOnTheBoard) {
  clsBoard board;
  board.CreateBoard("QITJJJJJJJJJJJJJJJJJJJJJJ");
  EXPECT_EQ(Solver::FirstPath(board, "QUIT"), (std::vector<int>{0, 1, 2}));
  // The Q tile is QU: a word with a Q alone cannot use it.
  EXPECT_TRUE(Solver::FirstPath(board, "QIT").empty());
  // Tiles 0 and 2 do not touch, and no tile serves twice.
  EXPECT_TRUE(Solver::FirstPath(board, "QUT").empty());
  EXPECT_TRUE(Solver::FirstPath(board, "").empty());
  EXPECT_TRUE(Solver::FirstPath(board, "XYZ").empty());
}
