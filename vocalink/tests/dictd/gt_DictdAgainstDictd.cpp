// The local reader against Debian's own dictd over the installed
// dictionaries: the same entries byte for byte and the same "prefix" and
// "lev" headwords in the same order. Text comparison uses the one
// normalisation DictdTestClient documents (CRLF to "\n", dot-stuffing
// undone, closing "." dropped).

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LocalDictdServer.h"
#include "dictd/DictdDatabase.h"

namespace {

// Enough headwords to reach every part of a large index. The test later expects at least nine
// tenths of them, 450, to be defined.
constexpr std::size_t kHeadwordsPerDictionary = 500;
// Near-miss words added to each sample, so lookups that find nothing, or only suggestions, are
// compared too.
constexpr std::size_t kMisses = 100;

// Headwords spread evenly over the whole index, so every stretch of the
// file (and of the alphabet) is visited.
std::vector<std::string> sampleHeadwords(const std::string &indexPath, std::size_t count) {
  std::ifstream in(indexPath, std::ios::binary);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);)
    all.push_back(line.substr(0, line.find('\t')));
  std::vector<std::string> sample;
  const std::size_t step = std::max<std::size_t>(1, all.size() / count);
  for (std::size_t i = 0; i < all.size() && sample.size() < count; i += step)
    sample.push_back(all[i]);
  return sample;
}

// Words that are not in the dictionary but sit next to real ones (a letter
// changed, added or dropped), so "prefix" and "lev" still find things.
std::vector<std::string> misses(const std::vector<std::string> &headwords, std::size_t count,
                                std::uint32_t seed) {
  // The seeded generator makes the misses the same on every run. The edit depends on i modulo 4:
  // insert 'q' at a random spot, append "zx", drop one byte, or replace the word with "Xq" plus
  // its first three bytes, so "house" becomes "Xqhou".
  std::mt19937 random(seed);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count && !headwords.empty(); ++i) {
    std::string word = headwords[random() % headwords.size()];
    const std::size_t at = word.empty() ? 0 : random() % word.size();
    switch (i % 4) {
    case 0: word.insert(at, 1, 'q'); break;
    case 1: word += "zx"; break;
    case 2:
      // Only an ASCII byte is dropped, so a multibyte UTF-8 character is never split. Otherwise
      // the word is kept unchanged.
      if (!word.empty() && static_cast<unsigned char>(word[at]) < 0x80)
        word.erase(at, 1);
      break;
    case 3: word = "Xq" + word.substr(0, 3); break;
    }
    words.push_back(word);
  }
  return words;
}

std::vector<std::string> headwordsOf(const std::vector<DictMatch> &matches) {
  std::vector<std::string> out;
  for (const DictMatch &match : matches)
    out.push_back(match.headword);
  return out;
}

class DictdAgainstDictd : public ::testing::Test {
protected:
  void SetUp() override {
    // Skips when dictd cannot run here or no dictionaries are installed. Once both are present, a
    // server that fails to start or a refused connection is a failure.
    const std::string reason = LocalDictdServer::unavailableReason();
    if (!reason.empty())
      GTEST_SKIP() << reason;
    m_databases = LocalDictdServer::installedDatabases();
    if (m_databases.empty())
      GTEST_SKIP() << "no dictionaries in " << LocalDictdServer::kInstalledFolder
                   << " (Debian packages dict-wn, dict-freedict-*)";
    m_server = std::make_unique<LocalDictdServer>(m_databases);
    ASSERT_TRUE(m_server->started()) << m_server->error();
    ASSERT_TRUE(m_client.connectTo(m_server->port())) << m_client.error();
  }

  std::vector<LocalDictdDatabase> m_databases;
  std::unique_ptr<LocalDictdServer> m_server;
  DictdTestClient m_client;
};

TEST_F(DictdAgainstDictd, EntriesAndSuggestionsEqualDictdForEveryInstalledDictionary) {
  // Incremented per dictionary, so each one gets its own repeatable set of misses.
  std::uint32_t seed = 17;
  for (const LocalDictdDatabase &installed : m_databases) {
    SCOPED_TRACE(installed.name);
    auto opened = DictdDatabase::open({installed.name, installed.index, installed.data});
    ASSERT_TRUE(opened.ok()) << opened.error;
    DictdDatabase &database = *opened.value;
    std::vector<std::string> words = sampleHeadwords(installed.index, kHeadwordsPerDictionary);
    // A sample below min(500, 100) = 100 headwords means the index was not read as expected.
    ASSERT_GE(words.size(), std::min<std::size_t>(kHeadwordsPerDictionary, 100));
    const std::vector<std::string> missed = misses(words, kMisses, seed++);
    words.insert(words.end(), missed.begin(), missed.end());
    std::size_t defined = 0;
    for (const std::string &word : words) {
      SCOPED_TRACE("word \"" + word + "\"");
      const auto answer = database.lookup(word);
      ASSERT_TRUE(answer.ok()) << answer.error;
      const std::vector<DictDefinition> expected = m_client.define(installed.name, word);
      // The count is asserted before the loop indexes both vectors with the same i. The text
      // assertion stops at the first entry that differs.
      ASSERT_EQ(answer.value.definitions.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answer.value.definitions[i].headword, expected[i].headword);
        EXPECT_EQ(answer.value.definitions[i].database, expected[i].database);
        EXPECT_EQ(answer.value.definitions[i].databaseTitle, expected[i].databaseTitle);
        ASSERT_EQ(answer.value.definitions[i].text, expected[i].text);
      }
      defined += expected.empty() ? 0 : 1;
      // Suggestions are compared as ordered headword lists, so the reader must match dictd's order
      // as well as its set.
      ASSERT_EQ(headwordsOf(answer.value.prefixMatches),
                headwordsOf(m_client.match(installed.name, "prefix", word)));
      ASSERT_EQ(headwordsOf(answer.value.levMatches),
                headwordsOf(m_client.match(installed.name, "lev", word)));
    }
    // The sample really exercised definitions, not only misses.
    EXPECT_GE(defined, kHeadwordsPerDictionary * 9 / 10);
  }
}

TEST_F(DictdAgainstDictd, ExactMatchesAndFoldedQueriesEqualDictd) {
  const std::vector<std::string> words = {"house", "HOUSE", "  house", "house-", "hoUse!",
                                          "à",     "casa",  "Ça",      "zzzzzz", "a"};
  for (const LocalDictdDatabase &installed : m_databases) {
    SCOPED_TRACE(installed.name);
    auto opened = DictdDatabase::open({installed.name, installed.index, installed.data});
    ASSERT_TRUE(opened.ok()) << opened.error;
    for (const std::string &word : words) {
      SCOPED_TRACE("word \"" + word + "\"");
      // Checks folding of case, leading blanks, trailing punctuation and non-ASCII letters against
      // dictd's exact strategy. Only the number of definitions is compared here.
      const auto exact = opened.value->match(DictdStrategy::Exact, word);
      ASSERT_TRUE(exact.ok()) << exact.error;
      EXPECT_EQ(headwordsOf(exact.value),
                headwordsOf(m_client.match(installed.name, "exact", word)));
      const auto defined = opened.value->define(word);
      ASSERT_TRUE(defined.ok()) << defined.error;
      EXPECT_EQ(defined.value.size(), m_client.define(installed.name, word).size());
    }
  }
}

TEST_F(DictdAgainstDictd, TitlesEqualShowDb) {
  // The raw reply keeps its CRLF line ends, so each expected line is the name, a space and the
  // quoted title, ending in "\r\n".
  const std::string reply = m_client.command("SHOW DB");
  for (const LocalDictdDatabase &installed : m_databases) {
    auto opened = DictdDatabase::open({installed.name, installed.index, installed.data});
    ASSERT_TRUE(opened.ok()) << opened.error;
    const std::string line =
        installed.name + " " + DictdTestClient::quoted(opened.value->title()) + "\r\n";
    EXPECT_NE(reply.find(line), std::string::npos) << line << " not in\n" << reply;
  }
}

} // namespace
