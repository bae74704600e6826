// The catalogue's local dictionaries: found by name in the folders or by path, kept open,
// and a clear failure for missing or damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MiniDictd.h"
#include "lookup/LocalDictionaries.h"

namespace {

class LocalDictionariesTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder =
        std::filesystem::temp_directory_path() /
        ("vocalink-local-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MiniDictd::Write(folder.string(), "mini", "Mini Dictionary",
                     {{"house", "house\n  a building; see {home}\n"},
                      {"home", "home\n  where one lives\n"},
                      {"house", "house\n  a family line\n"},
                      {"hose", "hose\n  a pipe\n"}},
                     "https://example.org/mini");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Only the test's folder (and the system's, which holds no "mini").
  LocalDictionaries shelf() const {
    return LocalDictionaries(DictdLocator({folder.string()}, "", ""));
  }

  std::filesystem::path folder;
};

} // namespace

TEST_F(LocalDictionariesTest, LooksUpByNameAndByPath) {
  LocalDictionaries local = shelf();
  for (const std::string &database : {std::string("mini"), (folder / "mini").string()}) {
    const LocalDictionaries::Lookup found = local.LookUp(database, "House");
    ASSERT_EQ(found.Problem, LocalDictionaries::Failure::None) << found.Error;
    ASSERT_EQ(found.Answer.definitions.size(), 2u) << database;
    EXPECT_EQ(found.Answer.definitions[0].text, "house\n  a building; see {home}\n");
    EXPECT_EQ(found.Answer.definitions[1].text, "house\n  a family line\n");
    EXPECT_EQ(found.Answer.definitions[0].databaseTitle, "Mini Dictionary");
    std::vector<std::string> lev;
    for (const DictMatch &match : found.Answer.levMatches)
      lev.push_back(match.headword);
    EXPECT_NE(std::find(lev.begin(), lev.end(), "hose"), lev.end());
  }
}

TEST_F(LocalDictionariesTest, HomePageIsTheAddressTheFilesName) {
  LocalDictionaries local = shelf();
  EXPECT_EQ(local.HomePage("mini"), "https://example.org/mini");
  EXPECT_EQ(local.HomePage("no-such-dictionary"), "");
}

TEST_F(LocalDictionariesTest, MissingAndDamagedFilesAreReported) {
  LocalDictionaries local = shelf();
  EXPECT_FALSE(local.IsInstalled("no-such-dictionary"));
  EXPECT_EQ(local.LookUp("no-such-dictionary", "house").Problem,
            LocalDictionaries::Failure::NotInstalled);
  EXPECT_EQ(local.LookUp((folder / "nothing").string(), "house").Problem,
            LocalDictionaries::Failure::NotInstalled);

  // An index that points past the end of the data.
  std::ofstream(folder / "broken.index") << "house\tA\tZZZZ\n";
  std::ofstream(folder / "broken.dict") << "house\n";
  EXPECT_TRUE(local.IsInstalled("broken"));
  const LocalDictionaries::Lookup found = local.LookUp("broken", "house");
  EXPECT_EQ(found.Problem, LocalDictionaries::Failure::Unreadable);
  EXPECT_FALSE(found.Error.empty());
  // The other dictionaries go on answering.
  EXPECT_EQ(local.LookUp("mini", "hose").Problem, LocalDictionaries::Failure::None);
}

// Copying a new dictionary over the old one first truncates it in place:
// the lookups that follow give an error (or the new file's entries), never
// a crash, and the program goes on.
TEST_F(LocalDictionariesTest, AFileShrunkOrReplacedWhileOpenIsNoCrash) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 5000; ++i) {
    const std::string headword = "word" + std::to_string(10000 + i);
    entries.push_back({headword, headword + "\n  entry " + std::to_string(i) +
                                     " of a dictionary large enough to span many pages\n"});
  }
  MiniDictd::Write(folder.string(), "big", "Big Dictionary", entries);
  const std::filesystem::path data = folder / "big.dict";
  LocalDictionaries local = shelf();
  ASSERT_EQ(local.LookUp("big", "word10000").Problem, LocalDictionaries::Failure::None);
  ASSERT_EQ(local.LookUp("big", "word14999").Answer.definitions.size(), 1u);

  std::filesystem::resize_file(data, 4096);
  const LocalDictionaries::Lookup cut = local.LookUp("big", "word14999");
  EXPECT_EQ(cut.Problem, LocalDictionaries::Failure::Unreadable);
  EXPECT_NE(cut.Error.find("big.dict"), std::string::npos) << cut.Error;
  // The rest of the file still answers, and so do the other dictionaries.
  EXPECT_EQ(local.LookUp("big", "word10001").Answer.definitions.size(), 1u);
  EXPECT_EQ(local.LookUp("mini", "hose").Problem, LocalDictionaries::Failure::None);

  // The new file, once copied whole, is read in place of the old one.
  MiniDictd::Write(folder.string(), "big", "Big Dictionary", {{"word14999", "word14999\n  new\n"}});
  const LocalDictionaries::Lookup replaced = local.LookUp("big", "word14999");
  ASSERT_EQ(replaced.Problem, LocalDictionaries::Failure::None) << replaced.Error;
  ASSERT_EQ(replaced.Answer.definitions.size(), 1u);
  EXPECT_EQ(replaced.Answer.definitions[0].text, "word14999\n  new\n");
}

// Indexes hold headwords with a blank before or after them ("hace " for
// "hace ... ago"); the word as typed, and the suggestion followed, find them.
TEST_F(LocalDictionariesTest, HeadwordsWithBlanksAroundThemAreFoundFromTheBareWord) {
  MiniDictd::Write(folder.string(), "blanks", "Blanks",
                   {{" ago", ".. ago\n  il y a ...\n"},
                    {"hace ", "hace ...\n  ..ago\n"},
                    {"hacer", "hacer\n  to do\n"},
                    {"ir", "ir\n  to go\n"},
                    {" ir ", "... ir ...\n  going\n"}});
  LocalDictionaries local = shelf();
  const struct {
    const char *word;
    std::vector<std::string> texts;
  } cases[] = {
      {"hace", {"hace ...\n  ..ago\n"}},
      {"ago", {".. ago\n  il y a ...\n"}},
      {"ir", {"ir\n  to go\n", "... ir ...\n  going\n"}},
      {"hacer", {"hacer\n  to do\n"}},
      {"hac", {}},
  };
  for (const auto &c : cases) {
    const LocalDictionaries::Lookup found = local.LookUp("blanks", c.word);
    ASSERT_EQ(found.Problem, LocalDictionaries::Failure::None) << found.Error;
    std::vector<std::string> texts;
    for (const DictDefinition &definition : found.Answer.definitions)
      texts.push_back(definition.text);
    EXPECT_EQ(texts, c.texts) << c.word;
  }
}

TEST(InstalledDictionaries, HaceFindsHaceAgoInFreeDictSpanishEnglish) {
  LocalDictionaries local(DictdLocator({"/usr/share/dictd"}, "", ""));
  if (!local.IsInstalled("freedict-spa-eng"))
    GTEST_SKIP() << "FreeDict Spanish-English is not installed (dict-freedict-spa-eng)";
  const LocalDictionaries::Lookup found = local.LookUp("freedict-spa-eng", "hace");
  ASSERT_EQ(found.Problem, LocalDictionaries::Failure::None) << found.Error;
  ASSERT_FALSE(found.Answer.definitions.empty());
  EXPECT_EQ(found.Answer.definitions[0].headword, "hace ");
  EXPECT_NE(found.Answer.definitions[0].text.find("ago"), std::string::npos);
}

TEST(DictdPathFolders, SplitsLikePath) {
  struct Case {
    const char *value;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"", {}},
      {"/a", {"/a"}},
      {"/a:/b c", {"/a", "/b c"}},
      {" /a : :/b:", {"/a", "/b"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DictdPathFolders(c.value), c.folders) << c.value;
}

// "~" and $VARIABLES are read as a shell reads them; what cannot be read so
// is left out with a line that says why, never taken as a relative folder.
TEST(DictdPathFolders, ExpandsTheHomeFolderAndVariables) {
  ::setenv("HOME", "/home/tester", 1);
  ::setenv("VOCALINK_TEST_DICTS", "/srv/dicts", 1);
  ::unsetenv("VOCALINK_TEST_UNSET");
  struct Case {
    const char *value;
    std::vector<std::string> folders;
    std::size_t refused;
  };
  const Case cases[] = {
      {"~/dicts", {"/home/tester/dicts"}, 0},
      {"~", {"/home/tester"}, 0},
      {"$HOME/dicts", {"/home/tester/dicts"}, 0},
      {"${HOME}/dicts:/usr/share/dictd", {"/home/tester/dicts", "/usr/share/dictd"}, 0},
      {"$VOCALINK_TEST_DICTS/wn:/a$", {"/srv/dicts/wn", "/a$"}, 0},
      {"$VOCALINK_TEST_UNSET/dicts:/b", {"/b"}, 1},
      {"~other/dicts", {}, 1},
      {"${HOME/dicts", {}, 1},
      {"/a/~b", {"/a/~b"}, 0},
  };
  for (const Case &c : cases) {
    std::vector<std::string> refused;
    EXPECT_EQ(DictdPathFolders(c.value, &refused), c.folders) << c.value;
    EXPECT_EQ(refused.size(), c.refused) << c.value;
    for (const std::string &line : refused)
      EXPECT_NE(line.find("DictdPath"), std::string::npos) << line;
  }
}
