// Dictionary forms of inflected words. The first use of a language (reading
// Debian's Hunspell dictionary, and WordNet's lists for English) happens on a
// worker thread; the warm figures are what every lookup of an inflected word
// adds. The side-by-side pair looks a word up in WordNet's dictd files as the
// window does: the headword itself, against an inflected form that is not a
// headword, its candidates checked against the index, and the first found.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "dictd/DictdDatabase.h"
#include "forms/HunspellDictionary.h"
#include "forms/WordForms.h"
#include "forms/WordNetMorphology.h"

namespace {

const char *const kLanguages[] = {"ES", "EN", "FR", "DE"};

// Inflected words of each language, in the model's code page.
const std::vector<std::string> &inflected(int language) {
  static const std::vector<std::vector<std::string>> lists = [] {
    std::vector<std::vector<std::string>> all = {
        {"corriendo", "cantábamos", "dijeron", "niños", "casas", "mujeres", "hablaron", "comieron"},
        {"went", "mice", "running", "hoses", "houses", "better", "studies", "boxes"},
        {"chevaux", "mangeaient", "finissons", "belles", "allées", "journaux", "pris", "voulez"},
        {"Häuser", "Kinder", "ging", "Bäume", "schöneren", "Männer", "sprachen", "Büchern"}};
    for (auto &words : all)
      for (std::string &word : words)
        word = cp1252::fromUtf8(word);
    return all;
  }();
  return lists[static_cast<std::size_t>(language)];
}

// A fresh object's first query: the dictionary is read, then the word stemmed.
void BM_FirstUseOfLanguage(benchmark::State &state) {
  const int language = static_cast<int>(state.range(0));
  state.SetLabel(kLanguages[language]);
  for (auto _ : state) {
    WordForms forms(WordFormsFolders::standard({}));
    benchmark::DoNotOptimize(forms.candidates(inflected(language).front(), kLanguages[language]));
  }
}
BENCHMARK(BM_FirstUseOfLanguage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The Hunspell dictionary alone, read on the calling thread.
void BM_HunspellLoad(benchmark::State &state) {
  const int language = static_cast<int>(state.range(0));
  state.SetLabel(kLanguages[language]);
  const auto files = HunspellLocator::withSystemFolder({}).find(kLanguages[language]);
  if (!files) {
    state.SkipWithError("no Hunspell dictionary installed");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(HunspellDictionary::load(*files));
}
BENCHMARK(BM_HunspellLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// WordNet's exception lists and indexes, read for English besides Hunspell.
void BM_WordNetLoad(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(WordNetMorphology::load(WordNetMorphology::kSystemFolder));
}
BENCHMARK(BM_WordNetLoad)->Unit(benchmark::kMillisecond);

void BM_WarmCandidates(benchmark::State &state) {
  const int language = static_cast<int>(state.range(0));
  state.SetLabel(kLanguages[language]);
  WordForms forms(WordFormsFolders::standard({}));
  forms.candidates("x", kLanguages[language]);
  const std::vector<std::string> &words = inflected(language);
  std::size_t next = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(forms.candidates(words[next++ % words.size()], kLanguages[language]));
}
BENCHMARK(BM_WarmCandidates)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

const DictdFiles kWordNet{"wn", "/usr/share/dictd/wn.index", "/usr/share/dictd/wn.dict.dz"};

bool wordNetInstalled(benchmark::State &state) {
  if (::access(kWordNet.indexPath.c_str(), R_OK) == 0)
    return true;
  state.SkipWithError("WordNet is not installed (Debian package dict-wn)");
  return false;
}

const std::vector<std::string> kHeadwords = {"go", "mouse", "run", "hose", "house", "good"};
const std::vector<std::string> kInflections = {"went",  "mice",   "running",
                                               "hoses", "houses", "better"};

void BM_WarmLookupOfHeadword(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  auto database = DictdDatabase::open(kWordNet);
  std::size_t next = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(database.value->lookup(kHeadwords[next++ % kHeadwords.size()]));
}
BENCHMARK(BM_WarmLookupOfHeadword)->Unit(benchmark::kMicrosecond);

void BM_WarmLookupThroughForms(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  auto database = DictdDatabase::open(kWordNet);
  WordForms forms(WordFormsFolders::standard({}));
  forms.candidates("x", "EN");
  const auto isHeadword = [&](const std::string &word) {
    const auto found = database.value->match(DictdStrategy::Exact, word);
    return found.ok() && !found.value.empty();
  };
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string &word = kInflections[next++ % kInflections.size()];
    auto answer = database.value->lookup(word);
    if (answer.value.definitions.empty())
      for (const WordForm &form : forms.candidates(word, "EN", isHeadword)) {
        if (form.origin == WordFormOrigin::Word)
          continue;
        answer = database.value->lookup(form.text);
        if (!answer.value.definitions.empty())
          break;
      }
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_WarmLookupThroughForms)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
