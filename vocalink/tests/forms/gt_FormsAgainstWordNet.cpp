// The English candidates against WordNet's own morphology: Debian's "wn WORD"
// prints "Information available for POS FORM" for the word itself and for
// every base form its morphy finds. Over every inflected form of the first
// 500 lines of each exception list and a spread of inflected words of
// Debian's English word list, the candidates that WordNet lists (the word
// itself, the exception lists' and the suffix rules' forms) must be exactly
// the forms wn names.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "forms/WordForms.h"
#include "forms/WordNetMorphology.h"
#include "gtsupport_Forms.h"

namespace {

const std::string kFolder = WordNetMorphology::kSystemFolder;

std::vector<std::string> testWords() {
  std::set<std::string> seen;
  std::vector<std::string> words;
  auto take = [&](const std::string &word) {
    if (!word.empty() && seen.insert(word).second)
      words.push_back(word);
  };
  for (const char *part : {"noun", "verb", "adj", "adv"}) {
    const std::vector<std::string> lines = readLines(kFolder + "/" + part + ".exc");
    for (std::size_t i = 0; i < lines.size() && i < 500; ++i)
      take(lines[i].substr(0, lines[i].find(' ')));
  }
  std::vector<std::string> listed;
  for (const std::string &line : readLines("/usr/share/dict/american-english")) {
    const bool lower =
        std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (lower && line.size() > 4 &&
        (line.ends_with("s") || line.ends_with("ed") || line.ends_with("ing") ||
         line.ends_with("er") || line.ends_with("est")))
      listed.push_back(line);
  }
  for (const std::string &word : spread(listed, 1000))
    take(word);
  return words;
}

std::string spaced(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// The forms wn names for a word, collocations with blanks.
std::set<std::string> wnForms(const std::string &word) {
  static const std::string kPrefix = "Information available for ";
  std::set<std::string> forms;
  const std::string output = runTool({"wn", word}, {}, false);
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos)
      end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with(kPrefix))
      continue;
    // "Information available for noun mouse": the part of speech, then the form.
    const std::string rest = line.substr(kPrefix.size());
    const std::size_t blank = rest.find(' ');
    if (blank != std::string::npos)
      forms.insert(spaced(rest.substr(blank + 1)));
  }
  return forms;
}

TEST(FormsAgainstWordNet, CandidatesInWordNetAreTheFormsWnNames) {
  const std::vector<std::string> words = testWords();
  ASSERT_GE(words.size(), 2000u);
  const std::shared_ptr<WordNetMorphology> wordNet = WordNetMorphology::load(kFolder);
  ASSERT_TRUE(wordNet && wordNet->hasIndex());
  const auto inWordNet = [&](const std::string &word) { return wordNet->isLemma(word); };

  // wn starts once per word: a few at a time.
  std::vector<std::set<std::string>> expected(words.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i)
    workers.emplace_back([&] {
      for (std::size_t w = next++; w < words.size(); w = next++)
        expected[w] = wnForms(words[w]);
    });
  for (std::thread &worker : workers)
    worker.join();

  // Where wn is known to fall short. noun.exc has two lines for "aurar"
  // ("eyir", a misspelling, and "eyrir"); wn's binary search reads one of
  // them, the component reads both.
  const std::map<std::string, std::set<std::string>> alsoOffered = {{"aurar", {"eyrir"}}};
  for (const auto &[word, extra] : alsoOffered) {
    const auto at = std::find(words.begin(), words.end(), word);
    if (at != words.end())
      expected[static_cast<std::size_t>(at - words.begin())].insert(extra.begin(), extra.end());
  }

  WordForms forms(WordFormsFolders::standard({}));
  std::size_t differing = 0, reduced = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    std::set<std::string> got;
    for (const WordForm &form : forms.candidates(words[w], "EN", inWordNet)) {
      if (form.origin == WordFormOrigin::HunspellStem || !inWordNet(form.text))
        continue;
      got.insert(form.text);
    }
    if (!expected[w].empty() && !expected[w].contains(spaced(words[w])))
      ++reduced;
    if (got != expected[w] && ++differing <= 25) {
      std::string both = words[w] + ": wn";
      for (const std::string &s : expected[w])
        both += " [" + s + "]";
      both += " | candidates";
      for (const std::string &s : got)
        both += " [" + s + "]";
      ADD_FAILURE() << both;
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << words.size() << " words";
  EXPECT_GT(reduced, words.size() / 2) << "words wn knows only through a base form";
  std::printf("%zu words, %zu known to wn only by a base form, %zu differing\n", words.size(),
              reduced, differing);
}

} // namespace
