// Local dictd-format lookups on WordNet (147,311 headwords) against asking
// Debian's dictd for the same over a loopback connection: a warm lookup (the
// entries plus the "prefix" and "lev" suggestions, as the panes need them),
// the first lookup after opening the files, "lev" suggestions alone, and the
// DEFINE plus MATCH round trips to a dictd started by the benchmark itself.
// The files stay in the page cache between runs, so "first lookup" measures
// the reader's own start (mapping, flags, title), not the disk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
