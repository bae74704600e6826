// The StarDict reader on Debian's Littré (stardict-xmlittre), each row
// beside its yardstick in the same run:
//  - "vocalink --lookup maison" on the Littré as a whole process against
//    "sdcv -n -x --data-dir" on the same files (wall time per process; the
//    aim is within 1.5 times sdcv's). Each program reads its own copy in a
//    folder of the benchmark's own, since sdcv writes a cache beside the
//    dictionary; sdcv's cache is made before timing starts, as a user's
//    would be after the first run.
//  - the warm lookup the window makes (entries, "prefix" and "lev"
//    suggestions) in the Littré, against the same in WordNet's dictd files.
//   build/bin/bench_vocalink_stardict --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lookup/LocalDictionaries.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

const fs::path kLittre = "/usr/share/stardict/dic/XMLittre";

// A home of the benchmark's own: the Littré copied into its StarDict folder (for vocalink)
// and into a folder for sdcv; removed at the end.
struct Home {
  fs::path path;
  Home() {
    std::string pattern = (fs::temp_directory_path() / "bench-stardict-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
      path = pattern;
    for (const fs::path &folder : {path / "data/stardict/dic", path / "sdcv", path / "config"})
      fs::create_directories(folder);
    std::error_code error;
    for (const char *suffix : {".ifo", ".idx", ".dict.dz"}) {
      fs::copy_file(kLittre.string() + suffix,
                    path / ("data/stardict/dic/XMLittre" + std::string(suffix)), error);
      fs::copy_file(kLittre.string() + suffix, path / ("sdcv/XMLittre" + std::string(suffix)),
                    error);
    }
  }
  ~Home() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  std::vector<std::string> environment() const {
    return {"HOME=" + path.string(), "XDG_CONFIG_HOME=" + (path / "config").string(),
            "XDG_DATA_HOME=" + (path / "data").string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  }
};

const Home &home() {
  static const Home instance;
  return instance;
}

struct Run {
  bool ok = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  std::string out;
};

Run runToEnd(const std::vector<std::string> &arguments) {
  Run run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char *> argv;
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environment = home().environment();
  std::vector<char *> envp;
  for (const std::string &variable : environment)
    envp.push_back(const_cast<char *>(variable.c_str()));
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t got = 0;
  while (spawned == 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    run.out.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return run;
}

bool available(benchmark::State &state, const char *program) {
  if (!fs::exists(kLittre.string() + ".ifo")) {
    state.SkipWithError("stardict-xmlittre is not installed");
    return false;
  }
  if (::access(program, X_OK) != 0) {
    state.SkipWithError((std::string(program) + " is not installed").c_str());
    return false;
  }
  return true;
}

void timeProcess(benchmark::State &state, const std::vector<std::string> &arguments) {
  double cpu = 0;
  for (auto _ : state) {
    const Run run = runToEnd(arguments);
    if (!run.ok || run.out.find("Bâtiment servant de logis") == std::string::npos) {
      state.SkipWithError(("the command failed: " + arguments.front()).c_str());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_LookupCommand_Littre(benchmark::State &state) {
  if (available(state, VOCALINK_PROGRAM))
    timeProcess(state, {VOCALINK_PROGRAM, "--lookup", "maison", "--dict", "FRFR3"});
}

void BM_Sdcv_Littre(benchmark::State &state) {
  if (!available(state, "/usr/bin/sdcv"))
    return;
  const std::vector<std::string> command = {
      "/usr/bin/sdcv", "-n", "-x", "--data-dir", (home().path / "sdcv").string(), "maison"};
  static const bool cached = runToEnd(command).ok; // sdcv writes its cache on its first run
  (void)cached;
  timeProcess(state, command);
}

// The window's warm lookup: the dictionary stays open between words.
void warmLookup(benchmark::State &state, const std::string &database, const char *word,
                const char *needed) {
  if (!fs::exists(needed)) {
    state.SkipWithError((std::string(needed) + " is missing").c_str());
    return;
  }
  LocalDictionaries local(DictdLocator({}, "", ""));
  if (local.LookUp(database, word).Problem != LocalDictionaries::Failure::None) {
    state.SkipWithError("the first lookup failed");
    return;
  }
  for (auto _ : state) {
    LocalDictionaries::Lookup found = local.LookUp(database, word);
    benchmark::DoNotOptimize(found);
  }
}

void BM_WarmLookup_Littre(benchmark::State &state) {
  warmLookup(state, "stardict:" + kLittre.string(), "maison",
             "/usr/share/stardict/dic/XMLittre.ifo");
}

void BM_WarmLookup_WordNetDictd(benchmark::State &state) {
  warmLookup(state, "/usr/share/dictd/wn", "house", "/usr/share/dictd/wn.index");
}

} // namespace

BENCHMARK(BM_LookupCommand_Littre)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sdcv_Littre)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WarmLookup_Littre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmLookup_WordNetDictd)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
