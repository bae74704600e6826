// The component's Hunspell stems against Debian's own "hunspell -s" on the
// same dictionary files, over thousands of inflected words of Debian's word
// lists (plurals, feminines, verb forms, German plurals and cases), so the
// encoding conversion and the library calls are checked on real words with
// accents and capitals, not on a handful of examples.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "forms/HunspellDictionary.h"
#include "forms/WordForms.h"
#include "gtsupport_Forms.h"

namespace {

struct LanguageCase {
  const char *key;
  const char *wordList;
  std::vector<std::string> endings; // UTF-8
  bool capitals;                    // German nouns are capitalised
};

void PrintTo(const LanguageCase &c, std::ostream *os) {
  *os << c.key;
}

bool isLetter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// Words of the list with one of the endings, written only with letters of
// Windows-1252 (the model's text), as the model sees them.
std::vector<std::string> inflectedWords(const LanguageCase &c) {
  std::vector<std::string> words;
  for (const std::string &line : readLines(c.wordList)) {
    bool ending = false;
    for (const std::string &e : c.endings)
      ending = ending || (line.size() > e.size() + 2 && line.ends_with(e));
    if (!ending)
      continue;
    const std::string word = cp1252::fromUtf8(line);
    if (cp1252::toUtf8(word) != line)
      continue; // a letter the code page lacks
    bool letters = true;
    for (const char ch : word)
      letters = letters && isLetter(static_cast<unsigned char>(ch));
    if (!letters || (!c.capitals && cp1252::toLower(word) != word))
      continue;
    words.push_back(word);
  }
  return spread(words, 2500);
}

// "hunspell -s" prints, per word, a block of "word stem" lines ("word" alone
// when it has no stem) and an empty line.
std::vector<std::vector<std::string>> commandStems(const std::string &output,
                                                   std::vector<std::string> &tokens) {
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> current;
  std::string token;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos)
      end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      blocks.push_back(current);
      tokens.push_back(token);
      current.clear();
      token.clear();
      continue;
    }
    const std::size_t blank = line.find(' ');
    token = line.substr(0, blank);
    if (blank != std::string::npos)
      current.push_back(line.substr(blank + 1));
  }
  return blocks;
}

class FormsAgainstHunspell : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(FormsAgainstHunspell, StemsEqualTheCommandsOnInflectedWords) {
  const LanguageCase &c = GetParam();
  const auto files = HunspellLocator::withSystemFolder({}).find(c.key);
  ASSERT_TRUE(files) << "no Hunspell dictionary for " << c.key;
  const std::vector<std::string> words = inflectedWords(c);
  ASSERT_GE(words.size(), 2000u) << c.wordList;

  std::string input;
  for (const std::string &word : words)
    input += cp1252::toUtf8(word) + '\n';
  const std::string dictionary = files->affPath.substr(0, files->affPath.size() - 4);
  std::vector<std::string> tokens;
  const auto expected =
      commandStems(runTool({"hunspell", "-s", "-i", "UTF-8", "-d", dictionary}, input), tokens);
  ASSERT_EQ(expected.size(), words.size()) << "the command split a word";

  WordForms forms(WordFormsFolders::standard({}));
  std::size_t differing = 0, stemmed = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string utf8 = cp1252::toUtf8(words[i]);
    ASSERT_EQ(tokens[i], utf8);
    std::vector<std::string> got;
    for (const std::string &stem : forms.stems(words[i], c.key))
      got.push_back(cp1252::toUtf8(stem));
    if (!expected[i].empty() && expected[i] != std::vector<std::string>{utf8})
      ++stemmed;
    if (got != expected[i] && ++differing <= 20) {
      std::string both = utf8 + ": command";
      for (const std::string &s : expected[i])
        both += " " + s;
      both += " | component";
      for (const std::string &s : got)
        both += " " + s;
      ADD_FAILURE() << both;
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << words.size() << " words";
  // The sample is of inflected words: most of them have a stem of their own.
  EXPECT_GT(stemmed, words.size() / 3) << "words with a stem other than themselves";
  std::printf("%s: %zu words, %zu with another stem, %zu differing\n", c.key, words.size(), stemmed,
              differing);
}

INSTANTIATE_TEST_SUITE_P(
    DebianDictionaries, FormsAgainstHunspell,
    ::testing::Values(
        LanguageCase{"ES",
                     "/usr/share/dict/spanish",
                     {"s", "ando", "iendo", "ado", "ada", "ido", "ida", "aba", "ía", "aron"},
                     false},
        LanguageCase{
            "EN", "/usr/share/dict/american-english", {"s", "ed", "ing", "er", "est"}, false},
        LanguageCase{"FR",
                     "/usr/share/dict/french",
                     {"s", "ent", "ait", "aient", "ons", "ez", "é", "ée", "aux", "rai"},
                     false},
        LanguageCase{
            "DE", "/usr/share/dict/ngerman", {"en", "er", "es", "ern", "st", "te", "ten"}, true}),
    [](const ::testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.key); });

} // namespace
