/*
 * Google Test checks that clsDictionary copes with files that break the .lex rules. Each test
 * writes its byte strings as files into a folder beside the test data, loads them, asks lookups
 * and batches that need only return, and removes the folder at the end. The last test also
 * requires the checked loader to give a specific reason. It further requires the streaming
 * WordListChecker, fed one byte at a time, to find the same fault as the whole-file check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"

// Files that break the rules give some answer and every lookup ends: no crash,
// no endless search, whatever the bytes.
namespace {

namespace fs = std::filesystem;

// Puts end after every line, including the last one.
std::string repeatLines(const std::vector<std::string> &lines, const std::string &end) {
  std::string s;
  for (const auto &l : lines)
    s += l + end;
  return s;
}

const std::vector<std::string> kWords = {"ABACO", "BARCO", "CASA",  "CASADO", "DEDO",  "ESTE",
                                         "FARO",  "GATO",  "HIELO", "ISLA",   "JUEGO", "ZETA"};

// Each pair is a name for failure messages plus the file bytes. The cases cover no data, LF or CR
// alone, few bytes, only header lines, reversed order, over-long lines, no line end, NUL bytes and
// "$" in odd places.
std::vector<std::pair<std::string, std::string>> badFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("empty", "");
  files.emplace_back("lf-only", repeatLines(kWords, "\n"));
  files.emplace_back("cr-only", repeatLines(kWords, "\r"));
  files.emplace_back("short", "CASA\r\nPERRO\r\n");
  files.emplace_back("header-only", repeatLines({";FORMAT", "* nothing", "   ", "; more"}, "\r\n") +
                                        std::string(120, ';'));
  std::vector<std::string> unsorted(kWords.rbegin(), kWords.rend());
  files.emplace_back("unsorted", repeatLines(unsorted, "\r\n"));
  files.emplace_back("long-lines", repeatLines({"AAAA", std::string(250, 'B'), "CASA",
                                                std::string(180, 'Q') + "\tX", "ZETA"},
                                               "\r\n"));
  files.emplace_back("no-line-ends", std::string(300, 'M'));
  files.emplace_back("zeros", std::string(500, '\0'));
  files.emplace_back(
      "dollars", ";FORMAT\r\n" +
                     repeatLines({"$", "$$", "\t$", "A$", "$\t$S", "S$", "SS$", "ZZ$"}, "\r\n") +
                     std::string(90, '$'));
  // Seed 42 gives the same eight random files on every run, 50, 350 and so on up to 2150 bytes
  // long. Five of the eight values of v give a capital letter, one gives CR, one LF and one any
  // byte.
  std::mt19937 random(42);
  for (int i = 0; i < 8; ++i) {
    std::string bytes(static_cast<std::size_t>(50 + i * 300), '\0');
    for (char &c : bytes) {
      const unsigned v = random() % 8;
      // Mostly letters and line ends, so the search has lines to chew on.
      c = v < 5    ? static_cast<char>('A' + random() % 26)
          : v == 5 ? '\r'
          : v == 6 ? '\n'
                   : static_cast<char>(random() % 256);
    }
    files.emplace_back("random" + std::to_string(i), bytes);
  }
  return files;
}

} // namespace

TEST(BadDictionaries, EveryLookupEnds) {
  const fs::path folder = fs::path(TEST_DATA_DIR).parent_path() / "bad-dictionaries.tmp";
  fs::create_directories(folder);
  const std::vector<std::string> targets = {"A",     "AAAA", "CASA", "CASAS", "$",     "ZETA",
                                            "ZZZZZ", "MMMM", "QU",   "S",     "ABACO", ""};
  for (const auto &[name, bytes] : badFiles()) {
    const fs::path path = folder / (name + ".lex");
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    clsDictionary dict;
    // The plain loader accepts every one of these files.
    ASSERT_EQ(dict.LoadDictionary(path.string()), 0) << name;
    for (const auto &t : targets)
      (void)dict.WordExists(t);
    dict.CheckPathStart();
    for (const auto &t : targets)
      (void)dict.CheckPath(t);
    // The same batch then asks the targets again in reverse order.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
      (void)dict.CheckPath(*it);
    dict.CheckPathStop();
    SUCCEED() << name;
  }
  fs::remove_all(folder);
}

// An empty file and a file of only header and blank lines load without error but hold no words.
TEST(BadDictionaries, FilesWithoutWordsSayso) {
  const fs::path folder = fs::path(TEST_DATA_DIR).parent_path() / "no-words.tmp";
  fs::create_directories(folder);
  for (const std::string &bytes : {std::string(), std::string(";only\r\n* a header\r\n   \r\n")}) {
    const fs::path path = folder / "x.lex";
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    clsDictionary dict;
    ASSERT_EQ(dict.LoadDictionary(path.string()), 0);
    EXPECT_FALSE(dict.HasWords());
    EXPECT_FALSE(dict.WordExists("CASA"));
  }
  fs::remove_all(folder);
}

TEST(BadDictionaries, TheCheckedLoaderRefusesDamagedFilesWithTheirReason) {
  const fs::path folder = fs::path(TEST_DATA_DIR).parent_path() / "damaged.tmp";
  fs::create_directories(folder);
  // 676 words, AAXX to ZZXX, in order with CR LF ends, so a fault added after them lies far into
  // the file.
  std::string good;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b)
      good += std::string{a, b} + "XX\r\n";
  struct Case {
    const char *name;
    std::string bytes;
    std::string reason; // empty: loads
  };
  // reason is a piece of LastLoadErrorText. 60 KiB of 0xFF says "not words", NUL bytes or three
  // 0x02 bytes after good say "binary", and AAXX after ZZXX says "not in order".
  const std::vector<Case> cases{
      {"good", good, ""},
      {"good, LF only", repeatLines(kWords, "\n"), ""},
      {"0xFF bytes", std::string(60 * 1024, '\xff'), "not words"},
      {"zeros", std::string(500, '\0'), "binary"},
      {"junk far in", good + std::string(3, '\x02'), "binary"},
      {"out of order far in", good + "AAXX\r\n", "not in order"},
  };
  const auto write = [&folder](const std::string &bytes) {
    const fs::path path = folder / "x.lex";
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  };
  clsDictionary dict;
  for (const Case &c : cases) {
    const std::string path = write(c.bytes);
    // Whatever the bytes, a piece-wise check agrees with the whole one.
    LexBuilder::WordListChecker bytewise;
    // Single bytes split every CR LF pair and every word across Feed calls.
    for (char byte : c.bytes)
      bytewise.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(bytewise.Finish().fault, LexBuilder::CheckWordListFile(path).fault) << c.name;
    if (c.reason.empty()) {
      EXPECT_EQ(dict.LoadCheckedDictionary(path), 0) << c.name;
      continue;
    }
    // A refused file gives -1 and LoadError::Damaged.
    EXPECT_EQ(dict.LoadCheckedDictionary(path), -1) << c.name;
    EXPECT_EQ(dict.LastLoadError(), clsDictionary::LoadError::Damaged) << c.name;
    EXPECT_NE(dict.LastLoadErrorText().find(c.reason), std::string::npos)
        << c.name << ": " << dict.LastLoadErrorText();
  }
  fs::remove_all(folder);
}
