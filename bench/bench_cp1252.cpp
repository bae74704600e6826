// Conversion of code-page text at the window boundary: every word list row,
// wire message and page pane passes through it.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"

namespace {

std::string sampleText(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i)
    text += (i % 7 == 0) ? "a\xF1o \xE9t\xE9 " : "palabra ";
  return text;
}

void BM_ToQString(benchmark::State &state) {
  const std::string text = sampleText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(cp1252::toQString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToQString)->Arg(64)->Arg(64 * 1024);

void BM_FromQString(benchmark::State &state) {
  const QString text = cp1252::toQString(sampleText(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state)
    benchmark::DoNotOptimize(cp1252::fromQString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FromQString)->Arg(64)->Arg(64 * 1024);

} // namespace

BENCHMARK_MAIN();
