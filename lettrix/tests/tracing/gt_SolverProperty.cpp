#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252.h"
#include "dictionary/LexCollation.h"
#include "dictionary/clsDictionary.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

// The solver's batch of lookups must accept exactly the words that single
// lookups accept. Random boards over small random dictionaries, in the plain
// and the tab format (with "$" plurals, stems that end in S, Ñ, QU and
// accented entries), with CR LF and with LF line ends: the solver's list equals the set of path
// words that WordExists accepts, found by walking every path. The seed is printed;
// LETTRIX_PROPERTY_SEED replays one.
namespace {

namespace fs = std::filesystem;

const std::string kEnye = "\xD1";

// Board letters, weighted towards the few that the words are made of.
const std::vector<std::string> kLetters = {"A", "A", "E", "E", "S",   "S", "S", "O",
                                           "R", "N", "T", "C", kEnye, "Q", "L", "I"};

struct Entry {
  std::string text; // as the file holds it, "$" included
};

struct Dictionary {
  bool tabFormat = false;
  std::vector<Entry> entries;
};

std::string unitOf(const std::string &letter) {
  return letter == "Q" ? std::string("QU") : letter;
}

// A string spelled along a random path of the board, n tiles long (shorter
// when the path runs into a dead end).
std::string randomPath(const std::string &board, int n, std::mt19937 &random) {
  std::vector<bool> used(25, false);
  int tile = static_cast<int>(random() % 25);
  std::string s;
  for (int i = 0; i < n; ++i) {
    used[static_cast<std::size_t>(tile)] = true;
    s += unitOf(board.substr(static_cast<std::size_t>(tile), 1));
    std::vector<int> next;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int r = tile / 5 + dr, c = tile % 5 + dc;
        if ((dr || dc) && r >= 0 && r < 5 && c >= 0 && c < 5 &&
            !used[static_cast<std::size_t>(r * 5 + c)])
          next.push_back(r * 5 + c);
      }
    if (next.empty())
      break;
    tile = next[random() % next.size()];
  }
  return s;
}

std::string lowerCase(const std::string &s) {
  std::string out;
  for (const char c : s)
    out += static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c)));
  return out;
}

Dictionary randomDictionary(const std::string &board, bool tabFormat, std::mt19937 &random) {
  Dictionary d;
  d.tabFormat = tabFormat;
  const int count = 10 + static_cast<int>(random() % 50);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string w;
    if (random() % 10 < 7) {
      w = randomPath(board, 2 + static_cast<int>(random() % 6), random);
    } else {
      const int n = 1 + static_cast<int>(random() % 7);
      for (int k = 0; k < n; ++k)
        w += unitOf(kLetters[random() % kLetters.size()]);
    }
    // Now and then an accented letter, which no tile carries: the entry
    // is no word of the board, but the words after it still are.
    if (random() % 8 == 0) {
      const std::size_t e = w.find('E');
      if (e != std::string::npos)
        w[e] = '\xC9';
    }
    if (tabFormat) {
      const unsigned pick = random() % 10;
      // Plurals: a stem with "$" (the stem may end in S itself), or the
      // stem of a path that ends in S, so the plural lies on the board.
      if (pick < 3)
        w += "$";
      else if (pick < 5 && w.size() > 1 && w.back() == 'S')
        w = w.substr(0, w.size() - 1) + "$";
      if (random() % 6 == 0)
        w = lowerCase(w);
    }
    texts.push_back(w);
  }
  std::sort(texts.begin(), texts.end(), [](const std::string &a, const std::string &b) {
    return LexCollation::Compare(a, b) < 0;
  });
  texts.erase(std::unique(texts.begin(), texts.end(),
                          [](const std::string &a, const std::string &b) {
                            return LexCollation::Equal(a, b);
                          }),
              texts.end());
  for (const auto &t : texts)
    d.entries.push_back({t});
  return d;
}

std::string fileBytes(const Dictionary &d, const std::string &lineEnd, std::mt19937 &random) {
  std::string bytes;
  if (d.tabFormat)
    bytes += ";FORMAT number, entry, note" + lineEnd;
  // The reader needs a file longer than 100 bytes.
  bytes += "; " + std::string(90, '-') + lineEnd;
  bytes += "* random words" + lineEnd;
  int n = 0;
  for (const Entry &e : d.entries) {
    if (!d.tabFormat) {
      bytes += e.text + lineEnd;
      continue;
    }
    switch (random() % 4) {
    case 0: bytes += std::to_string(++n) + "\t" + e.text + "\tnote" + lineEnd; break;
    case 1: bytes += std::to_string(++n) + "\t " + e.text + "  \tx y" + lineEnd; break;
    case 2: bytes += "\t" + e.text + lineEnd; break;
    default: bytes += e.text + lineEnd; break; // a line without a tab is taken whole
    }
  }
  return bytes;
}

// The words the entries stand for, upper case.
std::set<std::string> modelWords(const Dictionary &d) {
  std::set<std::string> words;
  for (const Entry &e : d.entries) {
    const std::string upper = cp1252::toUpper(e.text);
    if (d.tabFormat && upper.size() > 1 && upper.back() == '$') {
      const std::string stem = upper.substr(0, upper.size() - 1);
      words.insert(stem);
      words.insert(stem + "S");
    } else {
      words.insert(upper);
    }
  }
  return words;
}

std::set<std::string> prefixesOf(const std::set<std::string> &words) {
  std::set<std::string> prefixes;
  for (const auto &w : words)
    for (std::size_t n = 1; n <= w.size(); ++n)
      prefixes.insert(w.substr(0, n));
  return prefixes;
}

struct Walk {
  std::set<std::string> accepted;         // path words of 4+ characters WordExists accepts
  std::vector<std::string> disagreements; // path strings where WordExists and the entries differ
};

// Every path over the board, cut only where no word of the entries begins
// with the string; every string met is asked of WordExists.
Walk bruteForce(const clsBoard &board, clsDictionary &dict, const std::set<std::string> &words) {
  const std::set<std::string> prefixes = prefixesOf(words);
  Walk result;
  std::vector<bool> used(25, false);
  std::function<void(int, const std::string &)> walk = [&](int tile, const std::string &prefix) {
    const std::string s = prefix + board.TileValue(tile);
    const bool exists = dict.WordExists(s);
    if (exists != (words.count(s) > 0))
      result.disagreements.push_back(s);
    if (s.size() >= 4 && exists)
      result.accepted.insert(s);
    if (!prefixes.count(s))
      return;
    used[static_cast<std::size_t>(tile)] = true;
    for (const std::int16_t next : board.getSurrTiles(tile))
      if (!used[static_cast<std::size_t>(next)])
        walk(next, s);
    used[static_cast<std::size_t>(tile)] = false;
  };
  for (int t = 0; t < 25; ++t)
    walk(t, "");
  return result;
}

std::string printable(const std::set<std::string> &words) {
  std::string s;
  for (const auto &w : words)
    s += cp1252::toUtf8(w) + " ";
  return s;
}

} // namespace

TEST(SolverProperty, SolverFindsExactlyTheWordsWordExistsAccepts) {
  const char *given = std::getenv("LETTRIX_PROPERTY_SEED");
  const unsigned seed =
      given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::cout << "seed " << seed << " (LETTRIX_PROPERTY_SEED replays it)\n";
  std::mt19937 random(seed);

  const fs::path folder =
      fs::temp_directory_path() / ("lettrix-solver-property-" + std::to_string(seed));
  fs::create_directories(folder);
  int compared = 0, wordsSeen = 0;
  for (int trial = 0; trial < 150; ++trial) {
    std::string boardText;
    for (int t = 0; t < 25; ++t)
      boardText += kLetters[random() % kLetters.size()];
    clsBoard board;
    board.CreateBoard(boardText);
    const bool tabFormat = trial % 2 == 1;
    const Dictionary d = randomDictionary(boardText, tabFormat, random);
    const std::set<std::string> words = modelWords(d);
    for (const std::string lineEnd : {"\r\n", "\n"}) {
      const std::string bytes = fileBytes(d, lineEnd, random);
      const fs::path path = folder / "words.lex";
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial) +
                   (tabFormat ? ", tab format" : ", plain") +
                   (lineEnd[0] == '\r' ? ", CR LF" : ", LF") + ", board " +
                   cp1252::toUtf8(boardText) + "\n" + cp1252::toUtf8(bytes));

      clsDictionary single;
      ASSERT_EQ(single.LoadDictionary(path.string()), 0);
      const Walk truth = bruteForce(board, single, words);
      EXPECT_TRUE(truth.disagreements.empty())
          << "WordExists differs from the entries for: "
          << printable({truth.disagreements.begin(), truth.disagreements.end()});

      clsDictionary batch;
      ASSERT_EQ(batch.LoadDictionary(path.string()), 0);
      clsWordlist W;
      Solver::RunSolverWalk(board, batch, W, clsScoreRules{});
      std::set<std::string> solved;
      for (std::int32_t i = 1; i <= W.GetWordCount(); ++i)
        solved.insert(W.GetWord(i));
      EXPECT_EQ(static_cast<std::size_t>(W.GetWordCount()), solved.size()) << "a word twice";
      std::set<std::string> missed, extra;
      std::set_difference(truth.accepted.begin(), truth.accepted.end(), solved.begin(),
                          solved.end(), std::inserter(missed, missed.end()));
      std::set_difference(solved.begin(), solved.end(), truth.accepted.begin(),
                          truth.accepted.end(), std::inserter(extra, extra.end()));
      EXPECT_TRUE(missed.empty()) << "the solver missed: " << printable(missed);
      EXPECT_TRUE(extra.empty()) << "the solver added: " << printable(extra);
      ++compared;
      wordsSeen += static_cast<int>(truth.accepted.size());
      if (HasFailure())
        break;
    }
    if (HasFailure())
      break;
  }
  fs::remove_all(folder);
  // The dictionaries are made from board paths, so most boards hold words.
  EXPECT_GT(wordsSeen, compared);
}
