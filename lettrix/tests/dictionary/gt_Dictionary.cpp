#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "dictionary/clsDictionary.h"

namespace {

std::string fixture(const char *name) {
  return std::string(TEST_DATA_DIR "/") + name;
}

// Test texts are written in UTF-8; the dictionary speaks Windows-1252.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}

struct Loaded {
  clsDictionary dict;
  explicit Loaded(const char *name) { EXPECT_EQ(dict.LoadDictionary(fixture(name)), 0) << name; }
};

} // namespace

TEST(Dictionary, LoadingFindsHeaderFormatAndBothEnds) {
  struct Case {
    const char *file;
    bool formatMode;
    const char *first;
    const char *last;
  };
  const Case cases[] = {
      {"plain.lex", false, "ABACO", "ZORRO"},
      {"tab.lex", true, "ABACO", "ZORRO$"},
      {"blankformat.lex", false, "1\tCASA$\tx", "4\tZZZ\tpadding line to pass one hundred bytes"},
      {"lowerformat.lex", true, "CASA$", "ZORRO"},
      {"noheader.lex", false, "ABACO", "ZETA"},
  };
  for (const Case &c : cases) {
    Loaded l(c.file);
    EXPECT_EQ(l.dict.FormatMode(), c.formatMode) << c.file;
    EXPECT_EQ(l.dict.FirstWord(), c.first) << c.file;
    EXPECT_EQ(l.dict.LastWord(), c.last) << c.file;
    EXPECT_TRUE(l.dict.HasWords()) << c.file;
  }
}

TEST(Dictionary, PlainFileAnswersDependOnTheFileAlone) {
  struct Case {
    std::string word;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"ABACO", true},    {"abaco", true},     {"Casa", true},     {"CASA$", true},
      {"CASADO", true},   {"CASAS", true},     {"CASO", true},     {"NADA", true},
      {cp("NIÑA"), true}, {cp("niña"), true},  {cp("NIÑO"), true}, {"OBRA", true},
      {"ZORRO", true},    {"zorro", true},     {"NINA", false},    {cp("NIÑ"), false},
      {"ZORROS", false},  {"AAA", false},      {"ZZZ", false},     {"CAS", false},
      {"CASAD", false},   {cp("CASÁ"), false}, {"CASADOS", false}, {"NIDOS", false},
      {"B", false},       {"OBRAS", false},    {"MONO", false},    {"", false},
  };
  // A fresh dictionary for every word...
  for (const Case &c : cases) {
    Loaded l("plain.lex");
    EXPECT_EQ(l.dict.WordExists(c.word), c.exists) << cp1252::toUtf8(c.word) << " (fresh)";
  }
  // ...and one dictionary asked in several orders give the same answers.
  std::vector<Case> order = cases;
  std::mt19937 random(20261212);
  Loaded l("plain.lex");
  for (int round = 0; round < 6; ++round) {
    if (round == 1)
      std::reverse(order.begin(), order.end());
    else if (round > 1)
      std::shuffle(order.begin(), order.end(), random);
    for (const Case &c : order)
      EXPECT_EQ(l.dict.WordExists(c.word), c.exists)
          << cp1252::toUtf8(c.word) << " (round " << round << ")";
  }
}

TEST(Dictionary, TabFormatTakesSecondFieldAndDollarPlurals) {
  struct Case {
    const char *word;
    bool exists;
  };
  const Case cases[] = {
      {"CASA", true},    {"casa", true},   {"CASAS", true},  {"casas", true},   {"Casas", true},
      {"CASADO", false}, {"CASA$", false}, {"ABACO", true},  {"CASO", true},    {"CASOS", false},
      {"MES", true},     {"MESS", true},   {"PERRO", true},  {"PERROS", false}, {"ZORRO", true},
      {"ZORROS", true},  {"ZORRA", false}, {"house", false}, {"2", false},
  };
  for (const Case &c : cases) {
    Loaded l("tab.lex");
    EXPECT_EQ(l.dict.WordExists(c.word), c.exists) << c.word;
  }
  // With a format line preceded by blanks the line is taken whole.
  Loaded blank("blankformat.lex");
  EXPECT_FALSE(blank.dict.WordExists("CASA"));
  EXPECT_TRUE(blank.dict.WordExists("2\tPERRO\tdog"));
  Loaded lower("lowerformat.lex");
  EXPECT_TRUE(lower.dict.WordExists("CASAS"));
}

TEST(Dictionary, CheckPathAnswers) {
  struct Case {
    std::string word;
    bool pathExists;
    bool isWord;
  };
  const std::vector<Case> cases = {
      {"AB", true, false},       {"ABACO", false, true},  {"CAS", true, false},
      {"CASA", true, true},      {"CASADO", false, true}, {"CASO", false, true},
      {"CAX", false, false},     {"NI", true, false},     {cp("NIÑ"), true, false},
      {cp("NIÑO"), false, true}, {"ZORRO", false, true},  {"ZZ", false, false},
  };
  // Alone in a batch...
  for (const Case &c : cases) {
    Loaded l("plain.lex");
    l.dict.CheckPathStart();
    const auto answer = l.dict.CheckPath(c.word);
    l.dict.CheckPathStop();
    EXPECT_EQ(answer.PathExists, c.pathExists) << cp1252::toUtf8(c.word);
    EXPECT_EQ(answer.IsWord, c.isWord) << cp1252::toUtf8(c.word);
  }
  // ...and in ascending order in one batch, as the solver asks.
  Loaded l("plain.lex");
  l.dict.CheckPathStart();
  for (const Case &c : cases) {
    const auto answer = l.dict.CheckPath(c.word);
    EXPECT_EQ(answer.PathExists, c.pathExists) << cp1252::toUtf8(c.word) << " (batch)";
    EXPECT_EQ(answer.IsWord, c.isWord) << cp1252::toUtf8(c.word) << " (batch)";
  }
  l.dict.CheckPathStop();
}

TEST(Dictionary, DumpStatusBeforeAnyLookup) {
  Loaded l("plain.lex");
  std::vector<std::string> entries;
  l.dict.SetTrace([] { return true; }, [&](const std::string &e) { entries.push_back(e); });
  l.dict.DumpStatus();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], "currworddict=\r\nlowword=\r\nlowlimit=0\r\nhighword=\r\nhighlimit=0\r\n"
                        "lasstack=0\r\nfollowingword=\r\nfollowingwordpos=0\r\n"
                        "PrevHighWord= \r\n\r\nPrevHighlimit=\r\n\r\n");
  // After a lookup the stack of upper bounds shows its entries.
  l.dict.WordExists("CASADO");
  l.dict.DumpStatus();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[1].find("PrevHighWord= \r\n 0-"), std::string::npos) << entries[1];
}

TEST(Dictionary, MissingFileIsReported) {
  clsDictionary dict;
  EXPECT_EQ(dict.LoadDictionary(fixture("no-such.lex")), -1);
  EXPECT_EQ(dict.LastLoadError(), clsDictionary::LoadError::Missing);
  EXPECT_EQ(dict.LoadDictionary(TEST_DATA_DIR), -1);
  EXPECT_EQ(dict.LastLoadError(), clsDictionary::LoadError::Missing);
  // Lookups after a failed load still answer.
  EXPECT_FALSE(dict.WordExists("CASA"));
}

// Every word of the shipped English dictionary is found, in a fresh order
// and in the file's order, and near-misses are not.
TEST(Dictionary, ShippedEnglishFindsEveryWord) {
  const std::string path = TEST_BIN_DIR "/English.lex";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "English.lex not built";
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> words;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty() && line[0] != ';')
      words.push_back(line);
  }
  ASSERT_GT(words.size(), 50000u);
  clsDictionary dict;
  ASSERT_EQ(dict.LoadDictionary(path), 0);
  std::size_t missing = 0, extra = 0;
  std::mt19937 random(7);
  std::vector<std::string> shuffled = words;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  for (const std::string &w : shuffled) {
    missing += dict.WordExists(w) ? 0 : 1;
    extra += dict.WordExists(w + "QX") ? 1 : 0;
  }
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(extra, 0u);
  dict.CheckPathStart();
  for (const std::string &w : words) {
    const auto answer = dict.CheckPath(w);
    missing += answer.IsWord ? 0 : 1;
  }
  dict.CheckPathStop();
  EXPECT_EQ(missing, 0u);
}

// A batch asked in any order (the solver goes back after Z for Ñ) still says
// which strings are words.
TEST(Dictionary, BatchInAnyOrderKnowsTheWords) {
  const std::vector<std::string> words = {"ABACO",    "CASA",     "CASA$", "CASADO",
                                          "CASAS",    "CASO",     "NADA",  "NIDO",
                                          cp("NIÑA"), cp("NIÑO"), "OBRA",  "ZORRO"};
  std::vector<std::string> targets = words;
  for (const char *miss : {"AB", "ABB", "CAS", "CASAD", "CASOS", "NAD", "NIÑ", "NIDOS", "OB", "ZO",
                           "ZZ", "A", "NI", "N", "O"})
    targets.push_back(cp(miss));
  std::mt19937 random(99);
  Loaded l("plain.lex");
  for (int round = 0; round < 200; ++round) {
    std::shuffle(targets.begin(), targets.end(), random);
    l.dict.CheckPathStart();
    for (const std::string &t : targets) {
      const bool isWord = std::find(words.begin(), words.end(), t) != words.end();
      EXPECT_EQ(l.dict.CheckPath(t).IsWord, isWord) << cp1252::toUtf8(t) << " round " << round;
    }
    l.dict.CheckPathStop();
  }
}

// With tracing on, a lookup that fails writes its search steps as one entry
// ("low-probe-high >>following"); a found word and a batch write nothing.
TEST(Dictionary, SearchLogOfAFailedLookup) {
  Loaded l("plain.lex");
  bool enabled = true;
  std::vector<std::string> entries;
  l.dict.SetTrace([&] { return enabled; }, [&](const std::string &e) { entries.push_back(e); });
  EXPECT_TRUE(l.dict.WordExists("CASO"));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(l.dict.WordExists("CASI"));
  ASSERT_EQ(entries.size(), 1u);
  const std::string &log = entries[0];
  EXPECT_NE(log.find(" >>"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  // The last step lies between the neighbours of the target.
  EXPECT_NE(log.find("-CASAS-CASO >>CASO\r\n"), std::string::npos) << log;
  l.dict.CheckPathStart();
  l.dict.CheckPath("CASX");
  l.dict.CheckPathStop();
  enabled = false;
  l.dict.WordExists("CASX");
  EXPECT_EQ(entries.size(), 1u);
}
