/*
 * Google Test checks clsDictionary against fixture .lex files in TEST_DATA_DIR and against files
 * written on the fly. Plain files hold one word per line. A file with a format header is read as
 * tab fields: the second field is taken, and a trailing "$" is read as a plural. Single lookups go
 * through WordExists, and batches go through CheckPath between CheckPathStart and CheckPathStop.
 * One dictionary keeps search state from lookup to lookup, as DumpStatus shows. For that reason
 * the tests ask the same questions fresh, reversed, shuffled with fixed seeds and sorted, and
 * expect the same answers every time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/Cp1252.h"
#include "dictionary/clsDictionary.h"

namespace {

// TEST_DATA_DIR is a string literal macro, joined with "/" at compile time.
std::string fixture(const char *name) {
  return std::string(TEST_DATA_DIR "/") + name;
}

// Test texts are written in UTF-8; the dictionary speaks Windows-1252.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}

// Loads in its constructor with EXPECT rather than ASSERT, so a failed load is reported and the
// test goes on with the unloaded dictionary.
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
  // With formatMode false, blankformat.lex keeps whole lines, tabs and all, as its first and last
  // words. tab.lex keeps the "$" on its last entry.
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
  // Lookups ignore letter case, Ñ included, and CASA$ is itself a word in a plain file. Prefixes
  // such as CAS and extensions such as ZORROS are not words.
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
  // Round 0 uses the listed order, round 1 the reverse, and rounds 2 to 5 shuffles from a fixed
  // seed.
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
  // Only the second field counts, so "house" and "2" never match. CASA and CASAS are both words
  // while CASA$ is not, and likewise ZORRO and ZORROS are both words. PERRO has no PERROS, and
  // CASO has no CASOS.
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
  // Taken whole, a line matches only as its full text, tab fields included.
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
  // PathExists is true when a longer word begins with the string: AB (ABACO) and CASA (CASADO)
  // have one, while ABACO and CASO do not. The list is already ascending, which the batch loop
  // below relies on.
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
  // The first callback says whether tracing is on, and the second receives each written entry.
  l.dict.SetTrace([] { return true; }, [&](const std::string &e) { entries.push_back(e); });
  l.dict.DumpStatus();
  ASSERT_EQ(entries.size(), 1u);
  // Before any lookup every word is empty and every limit is 0; fields are separated by CR LF.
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
  // A missing file and a path naming a folder both give -1 and LoadError::Missing.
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
  // Lines starting with ";" are comments. CR is stripped so that a CR LF file yields the same
  // words the dictionary reads.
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
    // Adding QX to each word makes a near-miss; none of these may be found.
    extra += dict.WordExists(w + "QX") ? 1 : 0;
  }
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(extra, 0u);
  dict.CheckPathStart();
  // The batch follows the file's order. missing still holds the single-lookup count, so the check
  // below covers both passes.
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
  // These strings are prefixes of words or no word at all; only IsWord is checked for them.
  for (const char *miss : {"AB", "ABB", "CAS", "CASAD", "CASOS", "NAD", "NIÑ", "NIDOS", "OB", "ZO",
                           "ZZ", "A", "NI", "N", "O"})
    targets.push_back(cp(miss));
  std::mt19937 random(99);
  Loaded l("plain.lex");
  // 200 rounds, each its own batch over a new shuffle from seed 99.
  for (int round = 0; round < 200; ++round) {
    std::shuffle(targets.begin(), targets.end(), random);
    l.dict.CheckPathStart();
    for (const std::string &t : targets) {
      // The expected answer is membership in words, so CASA$ counts as a word here.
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
  // CASI fails and gives exactly one entry ending in CR LF. CASI sorts between CASAS and CASO,
  // which the last step shows, with CASO as the following word.
  EXPECT_FALSE(l.dict.WordExists("CASI"));
  ASSERT_EQ(entries.size(), 1u);
  const std::string &log = entries[0];
  EXPECT_NE(log.find(" >>"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  // The last step lies between the neighbours of the target.
  EXPECT_NE(log.find("-CASAS-CASO >>CASO\r\n"), std::string::npos) << log;
  // A failed CheckPath in a batch writes nothing. With the enabled callback then false, a failed
  // WordExists writes nothing either, so the count stays at 1.
  l.dict.CheckPathStart();
  l.dict.CheckPath("CASX");
  l.dict.CheckPathStop();
  enabled = false;
  l.dict.WordExists("CASX");
  EXPECT_EQ(entries.size(), 1u);
}

namespace {

// A copy of a fixture with other line ends, in a temporary folder.
struct Rewritten {
  std::filesystem::path path;
  // Drops the CR of each CR LF pair and writes each LF as lineEnd, so "\r\n" gives CR LF
  // throughout and "\n" gives LF only. A lone CR is copied as is.
  Rewritten(const char *name, const std::string &lineEnd) {
    std::ifstream in(fixture(name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        continue;
      out += bytes[i] == '\n' ? lineEnd : std::string(1, bytes[i]);
    }
    // The process id in the name keeps test runs going at the same time from sharing a file, and
    // the destructor deletes it.
    path = std::filesystem::temp_directory_path() /
           ("lettrix-lf-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
  }
  ~Rewritten() { std::filesystem::remove(path); }
};

// A tab-format file written by the test, with CR LF line ends.
struct TabFile {
  std::filesystem::path path;
  explicit TabFile(const std::vector<std::string> &entries) {
    // A format header and a comment line of 100 dashes come first. Each entry is then written as
    // its 1-based number, a tab, the entry, a tab and a note.
    std::string bytes = ";FORMAT number, entry, note\r\n; " + std::string(100, '-') + "\r\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
      bytes += std::to_string(i + 1) + "\t" + entries[i] + "\tnote\r\n";
    path = std::filesystem::temp_directory_path() /
           ("lettrix-tab-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".lex");
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TabFile() { std::filesystem::remove(path); }
  static inline int s_count = 0;
};

} // namespace

// Linux editors save a .lex file with LF line ends: it is read as the same
// file with CR LF, in both formats, by single lookups and in a batch.
TEST(Dictionary, LfLineEndsReadLikeCrLf) {
  struct Case {
    const char *file;
    std::vector<std::string> words;
    std::vector<std::string> nonWords;
    std::string first, last;
  };
  const std::vector<Case> cases = {
      {"plain.lex",
       {"ABACO", "CASA", "CASA$", "CASADO", "CASAS", "CASO", "NADA", "NIDO", cp("NIÑA"), cp("NIÑO"),
        "OBRA", "ZORRO", "zorro"},
       {"AAA", "CAS", "CASAD", "CASADOS", "NINA", cp("NIÑ"), "ZORROS", "B"},
       "ABACO",
       "ZORRO"},
      {"tab.lex",
       {"ABACO", "CASA", "casas", "CASO", "MES", "MESS", "PERRO", "ZORRO", "ZORROS"},
       {"CASA$", "CASADO", "CASOS", "PERROS", "ZORRA", "house", "2"},
       "ABACO",
       "ZORRO$"},
      {"noheader.lex",
       {"ABACO", "BARCO", "CASA", "DEDO", "KILO", "OSO", "PATO", "ZETA"},
       {"ABAC", "CAS", "OSOS", "ZETAS", "A"},
       "ABACO",
       "ZETA"},
  };
  // Each case runs once with CR LF and once with LF, with the same expectations for both.
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    for (const Case &c : cases) {
      const Rewritten copy(c.file, lineEnd);
      const std::string where =
          std::string(c.file) + (lineEnd == "\n" ? " with LF" : " with CR LF");
      clsDictionary dict;
      ASSERT_EQ(dict.LoadDictionary(copy.path.string()), 0) << where;
      EXPECT_EQ(dict.FirstWord(), c.first) << where;
      EXPECT_EQ(dict.LastWord(), c.last) << where;
      // Two rounds, so the second starts from the state the first left behind.
      for (int round = 0; round < 2; ++round) {
        for (const auto &w : c.words)
          EXPECT_TRUE(dict.WordExists(w)) << cp1252::toUtf8(w) << " in " << where;
        for (const auto &w : c.nonWords)
          EXPECT_FALSE(dict.WordExists(w)) << cp1252::toUtf8(w) << " in " << where;
      }
      std::vector<std::string> all = c.words;
      all.insert(all.end(), c.nonWords.begin(), c.nonWords.end());
      // Once sorted, the batch takes every string before its extensions, as the solver does.
      std::sort(all.begin(), all.end());
      dict.CheckPathStart();
      for (const auto &w : all) {
        const bool word = std::find(c.words.begin(), c.words.end(), w) != c.words.end();
        EXPECT_EQ(dict.CheckPath(w).IsWord, word) << cp1252::toUtf8(w) << " (batch) in " << where;
      }
      dict.CheckPathStop();
    }
  }
}

// In the tab format a plural comes from its stem's "$" entry however far the
// stem lies before the plural's place and whatever was looked up before; in
// a batch the stem's "$" entry says that a word goes on from it.
TEST(Dictionary, TabPluralsWhateverCameBefore) {
  // Stems CASA, MES and PAN carry "$". CASADO and CASAR lie between CASA$ and the place of its
  // plural CASAS, MESA lies between MES$ and MESS, and PANES lies between PAN$ and PANS.
  const TabFile file({"CASA$", "CASADO", "CASAR", "CASERO", "MES$", "MESA", "PAN$", "PANES"});
  struct Case {
    std::string word;
    bool isWord;
    bool pathExists; // in a batch
  };
  // pathExists is the batch answer. CAS, CASA and MES lead on to longer entries, while CASAS, MESS
  // and PANS, formed only from a "$", lead nowhere.
  const std::vector<Case> cases = {
      {"CAS", false, true},     {"CASA", true, true},    {"CASAD", false, true},
      {"CASADO", true, false},  {"CASAR", true, false},  {"CASAS", true, false},
      {"CASE", false, true},    {"CASERO", true, false}, {"CASEROS", false, false},
      {"ME", false, true},      {"MES", true, true},     {"MESA", true, false},
      {"MESAS", false, false},  {"MESS", true, false},   {"PAN", true, true},
      {"PANE", false, true},    {"PANES", true, false},  {"PANS", true, false},
      {"PANESS", false, false}, {"CASA$", false, false},
  };
  std::vector<Case> order = cases;
  std::mt19937 random(1412);
  clsDictionary dict;
  ASSERT_EQ(dict.LoadDictionary(file.path.string()), 0);
  for (int round = 0; round < 20; ++round) {
    if (round > 0)
      std::shuffle(order.begin(), order.end(), random);
    for (const Case &c : order)
      EXPECT_EQ(dict.WordExists(c.word), c.isWord) << c.word << " (round " << round << ")";
  }
  // A batch in the solver's order: each string before its extensions.
  std::sort(order.begin(), order.end(),
            [](const Case &a, const Case &b) { return a.word < b.word; });
  dict.CheckPathStart();
  for (const Case &c : order) {
    // The "$" entry is left out of the sorted batch; the shuffled batches below still check that
    // it is no word.
    if (c.word.back() == '$')
      continue;
    const auto answer = dict.CheckPath(c.word);
    EXPECT_EQ(answer.IsWord, c.isWord) << c.word << " (batch)";
    EXPECT_EQ(answer.PathExists, c.pathExists) << c.word << " (batch)";
  }
  dict.CheckPathStop();
  // ...and in any order, as single lookups answer.
  for (int round = 0; round < 20; ++round) {
    // Shuffled batches check IsWord only, over 20 rounds that continue the same generator.
    std::shuffle(order.begin(), order.end(), random);
    dict.CheckPathStart();
    for (const Case &c : order)
      EXPECT_EQ(dict.CheckPath(c.word).IsWord, c.isWord)
          << c.word << " (batch round " << round << ")";
    dict.CheckPathStop();
  }
}
