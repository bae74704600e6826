/*
 * Checks how DictdLocator orders the folders it searches and how it picks the files for a
 * dictionary name. The first folder holding both an index and a data file wins, and a compressed
 * data file is chosen over a plain one in the same folder. Names that are empty or carry path
 * parts find nothing.
 */
#include <gtest/gtest.h>

#include "dictd/DictdLocator.h"
#include "gtsupport_DictdFiles.h"

namespace {

// Creates any missing parent folders, then a one-byte file, so the path exists.
void touch(const std::filesystem::path &path) {
  std::filesystem::create_directories(path.parent_path());
  writeFile(path, "x");
}

TEST(DictdLocator, SearchesExtraFoldersThenTheUsersThenTheSystems) {
  const struct {
    const char *name;
    std::string xdgDataHome;
    std::string home;
    std::vector<std::string> folders;
  } cases[] = {
      {"XDG_DATA_HOME set",
       "/data",
       "/home/u",
       {"/extra/one", "/data/vocalink/dictd", "/usr/share/dictd"}},
      {"XDG_DATA_HOME unset",
       "",
       "/home/u",
       {"/extra/one", "/home/u/.local/share/vocalink/dictd", "/usr/share/dictd"}},
      {"a relative XDG_DATA_HOME is ignored",
       "data",
       "/home/u",
       {"/extra/one", "/home/u/.local/share/vocalink/dictd", "/usr/share/dictd"}},
      {"neither set", "", "", {"/extra/one", "/usr/share/dictd"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case passes an empty extra folder, and no expected list has it, so empty entries are
    // dropped. A relative XDG_DATA_HOME falls back to HOME as if unset, and with neither set the
    // user folder is left out.
    const DictdLocator locator({"/extra/one", ""}, c.xdgDataHome, c.home);
    EXPECT_EQ(locator.folders(), c.folders);
  }
}

TEST(DictdLocator, FindsTheFirstFolderWithBothFiles) {
  TemporaryFolder root;
  const auto first = root.path() / "first";
  const auto second = root.path() / "second";
  touch(first / "only-index.index");
  touch(second / "only-index.index");
  touch(second / "only-index.dict");
  touch(first / "both.index");
  touch(first / "both.dict.dz");
  touch(second / "both.index");
  touch(second / "both.dict.dz");
  touch(first / "plain.index");
  touch(first / "plain.dict");
  touch(first / "plain.dict.dz");
  const DictdLocator locator({first.string(), second.string()}, "", "");

  const auto both = locator.find("both");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->indexPath, (first / "both.index").string());
  EXPECT_EQ(both->dataPath, (first / "both.dict.dz").string());
  // A folder with the index but no data file is passed over.
  const auto onlyIndex = locator.find("only-index");
  ASSERT_TRUE(onlyIndex);
  EXPECT_EQ(onlyIndex->dataPath, (second / "only-index.dict").string());
  // The compressed file is preferred when both are there.
  EXPECT_EQ(locator.find("plain")->dataPath, (first / "plain.dict.dz").string());

  for (const char *name : {"missing", "", "..", "../first/both", "first/both"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(locator.find(name));
  }

  // (The system folder may add the installed dictionaries to the list.)
  std::vector<std::string> names;
  // Keeps only files under the temporary root. Each name is expected once, though "both" and
  // "only-index" exist in two folders.
  for (const DictdFiles &files : locator.all())
    if (files.indexPath.rfind(root.path().string(), 0) == 0)
      names.push_back(files.name);
  EXPECT_EQ(names, (std::vector<std::string>{"both", "only-index", "plain"}));
}

} // namespace
