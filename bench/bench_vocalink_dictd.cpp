// Local dictd-format lookups on WordNet (147,311 headwords) against asking
// Debian's dictd for the same over a loopback connection: a warm lookup (the
// entries plus the "prefix" and "lev" suggestions, as the panes need them),
// the first lookup after opening the files, "lev" suggestions alone, and the
// DEFINE plus MATCH round trips to a dictd started by the benchmark itself,
// and the lookup of "house" in WordNet's index beside the same with one
// crafted headword line of 20 or 30 MB.
// The files stay in the page cache between runs, so "first lookup" measures
// the reader's own start (mapping, flags, title), not the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../vocalink/tests/dictd/LocalDictdServer.h"
#include "dictd/DictdDatabase.h"
#include "processing/DictAnswerText.h"

namespace {

const DictdFiles kWordNet{"wn", "/usr/share/dictd/wn.index", "/usr/share/dictd/wn.dict.dz"};

const std::vector<std::string> &words() {
  static const std::vector<std::string> list = {"house", "water",      "light", "run",    "table",
                                                "green", "music",      "paper", "garden", "river",
                                                "stone", "dictionary", "hous",  "watr"};
  return list;
}

bool wordNetInstalled(benchmark::State &state) {
  if (::access(kWordNet.indexPath.c_str(), R_OK) == 0)
    return true;
  state.SkipWithError("WordNet is not installed (Debian package dict-wn)");
  return false;
}

void BM_LocalWarmLookup(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  auto database = DictdDatabase::open(kWordNet);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string &word = words()[next++ % words().size()];
    auto answer = database.value->lookup(word);
    // What the window shows: both panes' text of the answer.
    clsPageState page;
    const PageOutcome panes = DictAnswerOutcome(page, answer.value, word, ProcessTexts{});
    benchmark::DoNotOptimize(panes);
  }
}
BENCHMARK(BM_LocalWarmLookup)->Unit(benchmark::kMicrosecond);

void BM_LocalFirstLookupAfterOpening(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  std::size_t next = 0;
  for (auto _ : state) {
    auto database = DictdDatabase::open(kWordNet);
    auto answer = database.value->lookup(words()[next++ % words().size()]);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_LocalFirstLookupAfterOpening)->Unit(benchmark::kMicrosecond);

void BM_LocalLevSuggestions(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  auto database = DictdDatabase::open(kWordNet);
  std::size_t next = 0;
  for (auto _ : state) {
    auto matches =
        database.value->match(DictdStrategy::Levenshtein, words()[next++ % words().size()]);
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_LocalLevSuggestions)->Unit(benchmark::kMicrosecond);

// A crafted index: WordNet's with one headword line of `length` bytes put in
// order in its middle, or appended as a last line without a line end. The
// lookups of "house" (entries, "prefix" and "lev") must cost about what they
// cost in WordNet's own index: the "lev" candidates' binary searches land in
// the long line again and again.
struct CraftedIndex {
  std::filesystem::path folder;
  DictdFiles files;

  CraftedIndex(std::size_t length, bool last) {
    folder = std::filesystem::temp_directory_path() /
             ("vocalink-bench-" + std::to_string(::getpid()) + (last ? "-last" : "-middle"));
    std::filesystem::create_directories(folder);
    std::ifstream in(kWordNet.indexPath, std::ios::binary);
    std::string index((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (last) {
      index += "zzzz" + std::string(length, 'z') + "\tA\tE";
    } else {
      const std::size_t middle = index.rfind('\n', index.size() / 2) + 1;
      const std::string headword = index.substr(middle, index.find('\t', middle) - middle);
      const std::size_t next = index.find('\n', middle) + 1;
      // Sorts right after that headword's line and before the next one's.
      index.insert(next, headword + '\x01' + std::string(length, 'z') + "\tA\tE\n");
    }
    files = {kWordNet.name, (folder / "wn.index").string(), kWordNet.dataPath};
    std::ofstream(files.indexPath, std::ios::binary) << index;
  }
  ~CraftedIndex() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// With `reopen`, every lookup opens the files first, as "vocalink --lookup"
// does (the Bloom filter of "lev" is never made then).
void lookUpHouse(benchmark::State &state, const DictdFiles &files, bool reopen) {
  auto database = DictdDatabase::open(files);
  if (!database.ok()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (reopen)
      database = DictdDatabase::open(files);
    auto answer = database.value->lookup("house");
    benchmark::DoNotOptimize(answer);
  }
}

void BM_LocalLookupHouse(benchmark::State &state) {
  if (wordNetInstalled(state))
    lookUpHouse(state, kWordNet, state.range(0) != 0);
}
BENCHMARK(BM_LocalLookupHouse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arguments: the crafted line's size in MB; whether it is the last line; whether each
// lookup opens the files first.
void BM_LocalLookupHouseBesideLongIndexLine(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  const CraftedIndex crafted(static_cast<std::size_t>(state.range(0)) << 20, state.range(1) != 0);
  lookUpHouse(state, crafted.files, state.range(2) != 0);
}
BENCHMARK(BM_LocalLookupHouseBesideLongIndexLine)
    ->Args({20, 0, 0})
    ->Args({20, 0, 1})
    ->Args({30, 1, 0})
    ->Args({30, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The same answer from dictd: DEFINE, MATCH prefix and MATCH lev, each a
// round trip on one open connection.
void BM_DictdRoundTrip(benchmark::State &state) {
  if (!wordNetInstalled(state))
    return;
  const std::string reason = LocalDictdServer::unavailableReason();
  if (!reason.empty()) {
    state.SkipWithError(reason.c_str());
    return;
  }
  LocalDictdServer server({{kWordNet.name, kWordNet.dataPath, kWordNet.indexPath}});
  DictdTestClient client;
  if (!server.started() || !client.connectTo(server.port())) {
    state.SkipWithError("dictd did not start");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string &word = words()[next++ % words().size()];
    auto definitions = client.define("wn", word);
    auto prefix = client.match("wn", "prefix", word);
    auto lev = client.match("wn", "lev", word);
    benchmark::DoNotOptimize(definitions);
    benchmark::DoNotOptimize(prefix);
    benchmark::DoNotOptimize(lev);
  }
}
BENCHMARK(BM_DictdRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
