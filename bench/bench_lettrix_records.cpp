// The records window with a long history: 200,000 games in history.tsv (about
// 15 MB, a player's many years), written once to a temporary folder.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_lettrix_records
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// OpenRecordsWindow: a new window reads the file, and is shown and painted
// whole. ReopenRecordsWindow: the window shown again, nothing added.
// ReadHistoryFile: the file alone read into the compact store, with the best
// scores and the chart's points. ReadHistoryManyDictionaries: a hand-made
// file of as many games, each with a dictionary name of its own. PaintRecordsWindow: the shown
// window painted again. OneGameAdded: a game appended and the shown window brought up to date. The
// counter grown_MB is how far the program's resident memory has grown, with the window open, from
// before the first records window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "board/BoardCode.h"
#include "locale/LangStrings.h"
#include "records/GameHistory.h"
#include "records/frmRecords.h"

namespace {

constexpr int kGames = 200000;

double residentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Fixture {
  QTemporaryDir folder;
  std::string path;
  double baseMegabytes = 0;
};

Fixture *fixture = nullptr;

// Games over about fifteen years with fixed random numbers; one in ten
// against the computer.
void writeHistory(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  std::uint64_t state = 2026;
  const auto next = [&state](std::uint64_t range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % range;
  };
  const char *dictionaries[] = {"English", "Español", "Italiano"};
  for (int i = 0; i < kGames; ++i) {
    std::string letters;
    for (int t = 0; t < 25; ++t)
      letters += static_cast<char>('A' + next(26));
    GameHistory::GameRecord game;
    const int day = i / 40;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:00Z", 2010 + day / 336,
                  1 + day / 28 % 12, 1 + day % 28, i / 4 % 10 + 8, i * 7 % 60);
    game.date = date;
    const std::size_t language = next(10) < 8 ? 0 : next(2) + 1;
    game.dictionary = dictionaries[language];
    game.minutes = static_cast<int>(1 + next(5));
    game.code = BoardCode::Make(static_cast<BoardCode::Language>(language), letters);
    game.boardScore = static_cast<std::int64_t>(60 + next(200));
    game.score = static_cast<std::int64_t>(next(static_cast<std::uint64_t>(game.boardScore)));
    game.words = game.score * 2 / 3;
    game.opponent = next(10) == 0 ? GameHistory::Opponent::Computer : GameHistory::Opponent::None;
    const std::string line = GameHistory::FormatLine(game) + '\n';
    std::fwrite(line.data(), 1, line.size(), file);
  }
  std::fclose(file);
}

void showAndPaint(frmRecords &window) {
  window.show();
  QCoreApplication::processEvents();
  benchmark::DoNotOptimize(window.grab());
}

void OpenRecordsWindow(benchmark::State &state) {
  double grown = 0;
  std::size_t games = 0;
  for (auto _ : state) {
    auto window = std::make_unique<frmRecords>();
    window->ShowHistoryFile(fixture->path);
    showAndPaint(*window);
    state.PauseTiming();
    grown = residentMegabytes() - fixture->baseMegabytes;
    games = window->History().size();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["games"] = static_cast<double>(games);
  state.counters["grown_MB"] = grown;
}
BENCHMARK(OpenRecordsWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReopenRecordsWindow(benchmark::State &state) {
  frmRecords window;
  window.ShowHistoryFile(fixture->path);
  for (auto _ : state) {
    window.ShowHistoryFile(fixture->path);
    showAndPaint(window);
    window.hide();
  }
  state.counters["grown_MB"] = residentMegabytes() - fixture->baseMegabytes;
}
BENCHMARK(ReopenRecordsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadHistoryFile(benchmark::State &state) {
  for (auto _ : state) {
    GameHistory::HistoryFile history(fixture->path);
    history.Refresh();
    benchmark::DoNotOptimize(history.BestScores());
    benchmark::DoNotOptimize(history.RecentProgress(frmRecords::kChartGames));
  }
}
BENCHMARK(ReadHistoryFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A hand-made history whose 200,000 games each name another dictionary: the
// names are held once each and found in constant time.
void ReadHistoryManyDictionaries(benchmark::State &state) {
  const std::string path = fixture->path + ".names";
  if (std::FILE *file = std::fopen(path.c_str(), "wb")) {
    for (int i = 0; i < kGames; ++i)
      std::fprintf(file, "2026-12-01T10:00:00Z\tDict%d\t3\tCODE\t%d\t4\t100\n", i, i % 90);
    std::fclose(file);
  }
  for (auto _ : state) {
    GameHistory::HistoryFile history(path);
    history.Refresh();
    benchmark::DoNotOptimize(history.BestScores());
  }
  std::remove(path.c_str());
}
BENCHMARK(ReadHistoryManyDictionaries)->Unit(benchmark::kMillisecond)->Iterations(1);

void PaintRecordsWindow(benchmark::State &state) {
  frmRecords window;
  window.ShowHistoryFile(fixture->path);
  showAndPaint(window);
  for (auto _ : state)
    benchmark::DoNotOptimize(window.grab());
}
BENCHMARK(PaintRecordsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void OneGameAdded(benchmark::State &state) {
  frmRecords window;
  window.ShowHistoryFile(fixture->path);
  showAndPaint(window);
  GameHistory::GameRecord game;
  game.date = "2026-12-13T10:00:00Z";
  game.dictionary = "English";
  game.minutes = 3;
  game.code = BoardCode::Make(BoardCode::Language::English, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  game.score = 12;
  game.words = 8;
  game.boardScore = 120;
  for (auto _ : state) {
    GameHistory::Append(fixture->path, game);
    window.ShowHistoryFile(fixture->path);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
  }
  window.hide();
}
BENCHMARK(OneGameAdded)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  Fixture shared;
  shared.path =
      QFile::encodeName(shared.folder.filePath(QStringLiteral("history.tsv"))).toStdString();
  writeHistory(shared.path);
  // Qt's own first window (fonts, styles) is not the records' cost.
  {
    QWidget warmUp;
    warmUp.resize(200, 200);
    warmUp.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(warmUp.grab());
  }
  shared.baseMegabytes = residentMegabytes();
  fixture = &shared;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture = nullptr;
  return 0;
}
