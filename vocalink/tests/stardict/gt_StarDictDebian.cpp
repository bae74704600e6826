// The StarDict reader on real files made by Debian's tools, each copied into
// the test's own folder (sdcv and others write caches beside a dictionary):
// the Littré of stardict-xmlittre, a FreeDict set converted by
// stardict-tools' tabfile from its dictd files (one source, two formats:
// both readers must show the same text), a dictionary with synonyms written
// by stardict-text2bin, and the program's --lookup and --list on them. A
// case whose package is not installed is skipped with the package named.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dictd/DictdDatabase.h"
#include "gtsupport_StarDictFiles.h"
#include "stardict/StarDictDatabase.h"
#include "stardict/StarDictLocator.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLittre = "/usr/share/stardict/dic/XMLittre";
const fs::path kFreeDict = "/usr/share/dictd/freedict-eng-spa";
const fs::path kTools = "/usr/lib/stardict-tools";

// Copies NAME.* of `base` into `folder`.
void copyDictionary(const fs::path &base, const fs::path &folder) {
  for (const auto &entry : fs::directory_iterator(base.parent_path()))
    if (entry.path().filename().string().starts_with(base.filename().string() + "."))
      fs::copy_file(entry.path(), folder / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
}

// Runs a command line made here from fixed paths; its standard output.
std::string run(const std::string &command, int *status = nullptr) {
  std::string out;
  FILE *pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, got);
  const int result = ::pclose(pipe);
  if (status)
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::unique_ptr<StarDictDatabase> open(const fs::path &base) {
  const auto files = StarDictFilesAt(base.string());
  if (!files)
    return nullptr;
  auto opened = StarDictDatabase::open(*files);
  EXPECT_TRUE(opened.ok()) << opened.error;
  return std::move(opened.value);
}

std::string withoutFinalLineEnds(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// The program as a user runs it, with a home of its own whose StarDict folder holds `data`.
std::string vocalink(const fs::path &home, const std::string &arguments, int *status) {
  return run("HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
                 "' XDG_DATA_HOME='" + (home / "data").string() + "' '" TEST_BIN_DIR "/vocalink' " +
                 arguments + " 2>&1",
             status);
}

} // namespace

TEST(StarDictDebian, TheLittreShowsMaisonsEntry) {
  if (!fs::exists(kLittre.string() + ".ifo"))
    GTEST_SKIP() << "stardict-xmlittre is not installed";
  TemporaryFolder folder;
  copyDictionary(kLittre, folder.path());
  auto littre = open(folder.path() / "XMLittre");
  ASSERT_TRUE(littre);
  EXPECT_EQ(littre->title(), "XMLittre");
  EXPECT_EQ(littre->info().sameTypeSequence, "g");
  const auto maison = littre->define("maison");
  ASSERT_TRUE(maison.ok()) << maison.error;
  ASSERT_FALSE(maison.value.empty());
  EXPECT_EQ(maison.value[0].headword, "MAISON");
  EXPECT_TRUE(maison.value[0].text.starts_with("MAISON\n(mê-zon) s. f.\n")) << maison.value[0].text;
  EXPECT_NE(maison.value[0].text.find("Bâtiment servant de logis"), std::string::npos);
  EXPECT_EQ(maison.value[0].text.find('<'), std::string::npos); // no markup is left
  // Alternate headwords share their entry's data: "- ENTÊTEUR" and "- ENTETEUR".
  const auto alternate = littre->define("- ENTETEUR");
  ASSERT_TRUE(alternate.ok());
  EXPECT_EQ(alternate.value.size(), 1u);
  // Suggestions come from the whole index.
  const auto answer = littre->lookup("maisom");
  ASSERT_TRUE(answer.ok());
  EXPECT_TRUE(answer.value.definitions.empty());
  bool suggested = false;
  for (const DictMatch &match : answer.value.levMatches)
    suggested = suggested || match.headword == "MAISON";
  EXPECT_TRUE(suggested);
  // Later searches look the words one edit away up instead of reading the whole index: the
  // same suggestions as a first search of a dictionary just opened.
  for (const char *word : {"maisom", "ÉTÉ", "chevak", "x"}) {
    auto fresh = open(folder.path() / "XMLittre");
    ASSERT_TRUE(fresh);
    const auto read = fresh->match(DictdStrategy::Levenshtein, word);
    const auto lookedUp = littre->match(DictdStrategy::Levenshtein, word);
    ASSERT_TRUE(read.ok() && lookedUp.ok());
    std::vector<std::string> a, b;
    for (const DictMatch &match : read.value)
      a.push_back(match.headword);
    for (const DictMatch &match : lookedUp.value)
      b.push_back(match.headword);
    EXPECT_EQ(a, b) << word;
  }
}

TEST(StarDictDebian, LookupOnTheCommandLineReadsTheLittre) {
  if (!fs::exists(kLittre.string() + ".ifo"))
    GTEST_SKIP() << "stardict-xmlittre is not installed";
  TemporaryFolder home;
  fs::create_directories(home.path() / "data/stardict/dic");
  fs::create_directories(home.path() / "config");
  copyDictionary(kLittre, home.path() / "data/stardict/dic");
  int status = -1;
  const std::string out = vocalink(home.path(), "--lookup maison --dict FRFR3", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("MAISON"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("Bâtiment servant de logis"), std::string::npos) << out.substr(0, 2000);
  const std::string list = vocalink(home.path(), "--list", &status);
  EXPECT_NE(list.find("XMLittre [offline]"), std::string::npos) << list;
}

// One source, two formats: a FreeDict set written out as a tab file from its dictd files and
// converted by tabfile shows, through the StarDict reader, the text the dictd reader shows.
TEST(StarDictDebian, FreeDictConvertedByTabfileShowsTheDictdText) {
  if (!fs::exists(kFreeDict.string() + ".index") || !fs::exists(kTools / "tabfile"))
    GTEST_SKIP() << "dict-freedict-eng-spa or stardict-tools is not installed";
  TemporaryFolder folder;
  auto dictd = DictdDatabase::open(
      {"freedict-eng-spa", kFreeDict.string() + ".index", kFreeDict.string() + ".dict.dz"});
  ASSERT_TRUE(dictd.ok()) << dictd.error;

  // Every headword of the index, with how often it (case folded) occurs.
  std::ifstream index(kFreeDict.string() + ".index");
  std::vector<std::string> words;
  std::map<std::string, int> occurrences;
  for (std::string line; std::getline(index, line);) {
    const std::string headword = line.substr(0, line.find('\t'));
    if (headword.starts_with("00-database") || headword.starts_with("00database"))
      continue;
    std::string folded = headword;
    for (char &c : folded)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (occurrences[folded]++ == 0)
      words.push_back(headword);
  }
  ASSERT_GT(words.size(), 1000u);

  // The tab file: each entry of each headword on a line, its line ends written as "\n".
  std::string tab;
  std::map<std::string, std::string> sourceText;
  for (const std::string &word : words) {
    if (word.find_first_of("\\\t") != std::string::npos)
      continue;
    const auto found = dictd.value->define(word);
    ASSERT_TRUE(found.ok()) << found.error;
    for (const DictDefinition &definition : found.value) {
      if (definition.headword != word)
        continue;
      std::string escaped;
      for (const char c : withoutFinalLineEnds(definition.text)) {
        if (c == '\n')
          escaped += "\\n";
        else if (c == '\\')
          escaped += "\\\\";
        else if (c == '\t')
          escaped += "\\t";
        else
          escaped += c;
      }
      tab += word + "\t" + escaped + "\n";
      sourceText[word] = definition.text;
    }
  }
  writeFile(folder.path() / "eng-spa.txt", tab);
  int status = -1;
  run("cd '" + folder.path().string() + "' && '" + (kTools / "tabfile").string() +
          "' eng-spa.txt >/dev/null 2>&1",
      &status);
  ASSERT_EQ(status, 0);
  auto starDict = open(folder.path() / "eng-spa");
  ASSERT_TRUE(starDict);

  // 100 headwords with a single entry, spread over the whole index.
  std::vector<std::string> single;
  for (const std::string &word : words) {
    std::string folded = word;
    for (char &c : folded)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (occurrences[folded] == 1 && sourceText.count(word))
      single.push_back(word);
  }
  ASSERT_GE(single.size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) {
    const std::string &word = single[i * single.size() / 100];
    const auto shown = starDict->define(word);
    ASSERT_TRUE(shown.ok()) << shown.error;
    ASSERT_EQ(shown.value.size(), 1u) << word;
    EXPECT_EQ(withoutFinalLineEnds(shown.value[0].text), withoutFinalLineEnds(sourceText[word]))
        << word;
  }

  // "house" has three entries in this set, and all three are shown, as dictd shows them.
  const auto houses = starDict->define("house");
  const auto dictdHouses = dictd.value->define("house");
  ASSERT_EQ(houses.value.size(), 3u);
  ASSERT_EQ(dictdHouses.value.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(withoutFinalLineEnds(houses.value[i].text),
              withoutFinalLineEnds(dictdHouses.value[i].text));

  // Found in the StarDict folder, the set joins English-Spanish and --lookup reads it.
  TemporaryFolder home;
  fs::create_directories(home.path() / "data/stardict/dic");
  fs::create_directories(home.path() / "config");
  copyDictionary(folder.path() / "eng-spa", home.path() / "data/stardict/dic");
  const std::string list = vocalink(home.path(), "--list", &status);
  std::string code;
  for (std::size_t at = list.find("eng-spa [offline]"); at != std::string::npos;) {
    code = list.substr(list.rfind('\n', at) + 1, 3);
    break;
  }
  ASSERT_EQ(code.size(), 3u) << list;
  EXPECT_EQ(code.substr(0, 2), "10"); // English 1, Spanish 0
  const std::string out = vocalink(home.path(), "--lookup house --dict " + code, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(withoutFinalLineEnds(dictdHouses.value[2].text).substr(0, 20)),
            std::string::npos)
      << out;
}

TEST(StarDictDebian, SynonymsWrittenByText2binLeadToTheirEntry) {
  if (!fs::exists(kTools / "stardict-text2bin"))
    GTEST_SKIP() << "stardict-tools is not installed";
  TemporaryFolder folder;
  writeFile(folder.path() / "syn.xml", R"(<?xml version="1.0" encoding="UTF-8" ?>
<stardict xmlns:xi="http://www.w3.org/2003/XInclude">
<info>
<version>3.0.0</version>
<bookname>Synonyms</bookname>
<author>test</author>
</info>
<article>
<key>go</key>
<synonym>went</synonym>
<synonym>gone</synonym>
<definition type="m"><![CDATA[to move from one place to another]]></definition>
</article>
<article>
<key>be</key>
<synonym>was</synonym>
<definition type="h"><![CDATA[to <b>exist</b>, see <a href="bword://go">go</a>]]></definition>
</article>
</stardict>
)");
  int status = -1;
  run("cd '" + folder.path().string() + "' && '" + (kTools / "stardict-text2bin").string() +
          "' syn.xml syn.ifo >/dev/null 2>&1",
      &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fs::exists(folder.path() / "syn.syn"));
  auto database = open(folder.path() / "syn");
  ASSERT_TRUE(database);
  const auto went = database->define("went");
  ASSERT_TRUE(went.ok()) << went.error;
  ASSERT_EQ(went.value.size(), 1u);
  EXPECT_EQ(went.value[0].headword, "go");
  EXPECT_EQ(went.value[0].text, "go\nto move from one place to another\n");
  const auto was = database->define("was");
  ASSERT_EQ(was.value.size(), 1u);
  EXPECT_EQ(was.value[0].text, "be\nto exist, see {go}\n");
}
