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
    folder = std::filesystem::temp_directory_path() /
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
  LocalDictionaries shelf() const { return LocalDictionaries(DictdLocator({folder.string()}, "", "")); }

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
