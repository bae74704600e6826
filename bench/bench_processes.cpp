// Whole-process latencies, each beside its yardstick:
//  - start-up: the CPU time a program has used when its first window is
//    mapped, on an Xvfb server of the benchmark's own, for Lettrix, Vocalink
//    and a bare Qt 6 QMainWindow with one QLabel (startup_yardstick);
//  - a lookup from the command line: "vocalink --lookup house --dict <WordNet>"
//    as a whole process against "dict -d wn house" asking a dictd that the
//    benchmark starts on a private port with its own configuration.
// Each iteration is one process; the time reported is CPU time for the
// start-up rows and wall time for the lookup rows (the counters give the
// other). The machine may be busy, so run the rows interleaved and compare
// medians:
//   build/bin/bench_processes --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <ctime>
#include <map>
#include <sys/resource.h>

#include "../vocalink/tests/dictd/LocalDictdServer.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A folder of the benchmark's own, removed with everything in it.
class TemporaryFolder {
public:
  TemporaryFolder() {
    char pattern[] = "/tmp/latency-bench-XXXXXX";
    if (::mkdtemp(pattern))
      m_path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code error;
    if (!m_path.empty())
      std::filesystem::remove_all(m_path, error);
  }
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;
  const std::string &path() const { return m_path; }

private:
  std::string m_path;
};

void writeFile(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The environment of this process with some variables replaced or removed
// (an empty value removes one).
std::vector<std::string> environmentWith(const std::map<std::string, std::string> &changes) {
  std::vector<std::string> out;
  for (char **entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!changes.count(text.substr(0, text.find('='))))
      out.push_back(text);
  }
  for (const auto &[name, value] : changes)
    if (!value.empty())
      out.push_back(name + "=" + value);
  return out;
}

// Starts a program with standard output to `outFd` (or /dev/null) and
// standard error to /dev/null; -1 when it cannot.
pid_t spawn(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
            int outFd = -1) {
  std::vector<char *> argv;
  for (const std::string &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char *> envp;
  for (const std::string &e : environment)
    envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (outFd >= 0)
    ::posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  else
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  ::posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An X server of the benchmark's own, on a display number no other server
// uses (checked through a client: the numbers of servers in other file
// system views still take their abstract sockets).
class PrivateXServer {
public:
  PrivateXServer() {
    const int first = 400 + static_cast<int>(::getpid() % 300);
    for (int n = first; n < first + 40 && m_display.empty(); ++n) {
      const std::string number = std::to_string(n);
      if (std::filesystem::exists("/tmp/.X11-unix/X" + number) ||
          std::filesystem::exists("/tmp/.X" + number + "-lock"))
        continue;
      m_pid = spawn({"/usr/bin/Xvfb", ":" + number, "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", "-noreset"},
                    environmentWith({}));
      const Clock::time_point start = Clock::now();
      while (m_pid > 0 && !std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
             ::waitpid(m_pid, nullptr, WNOHANG) == 0 && secondsSince(start) < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      xcb_connection_t *probe = ::xcb_connect((":" + number).c_str(), nullptr);
      if (!::xcb_connection_has_error(probe))
        m_display = ":" + number;
      ::xcb_disconnect(probe);
      if (m_display.empty())
        stop();
    }
  }
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer &) = delete;
  PrivateXServer &operator=(const PrivateXServer &) = delete;
  const std::string &display() const { return m_display; }

private:
  void stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }

  pid_t m_pid = -1;
  std::string m_display;
};

PrivateXServer &xServer() {
  static PrivateXServer server;
  return server;
}

struct FirstMap {
  bool ok = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
};

// Starts the program and stops it when its first top-level window is
// mapped; the CPU time it had used then (all its threads), and the time.
FirstMap timeToFirstMap(const std::string &display, const std::vector<std::string> &arguments,
                        const std::vector<std::string> &environment) {
  FirstMap result;
  xcb_connection_t *connection = ::xcb_connect(display.c_str(), nullptr);
  if (::xcb_connection_has_error(connection)) {
    ::xcb_disconnect(connection);
    return result;
  }
  const xcb_window_t root = ::xcb_setup_roots_iterator(::xcb_get_setup(connection)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  ::xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  std::free(::xcb_get_input_focus_reply(connection, ::xcb_get_input_focus(connection), nullptr));

  const Clock::time_point start = Clock::now();
  const pid_t pid = spawn(arguments, environment);
  clockid_t cpuClock{};
  if (pid > 0 && ::clock_getcpuclockid(pid, &cpuClock) == 0) {
    const int fd = ::xcb_get_file_descriptor(connection);
    while (!result.ok && secondsSince(start) < 30) {
      pollfd wait{fd, POLLIN, 0};
      ::poll(&wait, 1, 50);
      while (xcb_generic_event_t *event = ::xcb_poll_for_event(connection)) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && !result.ok &&
            !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect) {
          ::kill(pid, SIGSTOP);
          result.wallSeconds = secondsSince(start);
          timespec used{};
          result.ok = ::clock_gettime(cpuClock, &used) == 0;
          result.cpuSeconds = static_cast<double>(used.tv_sec) + used.tv_nsec * 1e-9;
        }
        std::free(event);
      }
      if (::waitpid(pid, nullptr, WNOHANG) == pid)
        break; // ended without a window
    }
  }
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::xcb_disconnect(connection);
  return result;
}

// Settings of a user who has chosen English, in a folder of the
// benchmark's own, with no session bus to reach (so no keyring).
class PrivateHome {
public:
  PrivateHome() {
    writeFile(m_folder.path() + "/config/Lettrix/Lettrix.conf", "[Options]\nLanguage=en\n");
    writeFile(m_folder.path() + "/config/Vocalink/Vocalink.conf", "[General]\nInterfaceLanguage=en\n");
    std::filesystem::create_directories(m_folder.path() + "/runtime");
    ::chmod((m_folder.path() + "/runtime").c_str(), 0700);
  }
  std::vector<std::string> environment(const std::string &display) const {
    return environmentWith({{"DISPLAY", display},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"WAYLAND_DISPLAY", ""},
                            {"HOME", m_folder.path()},
                            {"XDG_CONFIG_HOME", m_folder.path() + "/config"},
                            {"XDG_RUNTIME_DIR", m_folder.path() + "/runtime"},
                            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_folder.path() + "/none"}});
  }

private:
  TemporaryFolder m_folder;
};

const PrivateHome &home() {
  static const PrivateHome made;
  return made;
}

void startup(benchmark::State &state, const std::string &program) {
  const std::string &display = xServer().display();
  if (display.empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  double wall = 0;
  for (auto _ : state) {
    const FirstMap map = timeToFirstMap(display, {program}, home().environment(display));
    if (!map.ok) {
      state.SkipWithError("the program mapped no window");
      return;
    }
    state.SetIterationTime(map.cpuSeconds);
    wall += map.wallSeconds;
  }
  state.counters["wall_ms"] =
      benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
}

// The programs timed: the ones built here, or (BENCH_BEFORE_DIR set to a
// folder with an earlier build's lettrix and vocalink, and vocalink-window.so
// when that build has one) those too, as rows of their own in the same run.
std::vector<std::pair<std::string, std::string>> programs(const std::string &builtHere) {
  std::vector<std::pair<std::string, std::string>> out{{"", builtHere}};
  if (const char *before = std::getenv("BENCH_BEFORE_DIR"); before && *before)
    out.emplace_back("/before",
                     std::string(before) + "/" + std::filesystem::path(builtHere).filename().string());
  return out;
}

struct ProcessRun {
  bool ok = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKiB = 0;
  std::string out;
};

// Runs a command to its end, keeping its standard output.
ProcessRun runToEnd(const std::vector<std::string> &arguments,
                    const std::vector<std::string> &environment) {
  ProcessRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    return run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = spawn(arguments, environment, pipeFds[1]);
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t got = 0;
  while (pid > 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    run.out.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    run.wallSeconds = secondsSince(start);
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.maxRssKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return run;
}

std::vector<std::string> commandEnvironment() {
  // No display: the command line needs none.
  std::vector<std::string> environment = home().environment("");
  std::erase_if(environment,
                [](const std::string &e) { return e.rfind("QT_QPA_PLATFORM=", 0) == 0; });
  return environment;
}

// The code "vocalink --list" gives the WordNet record; empty when none.
const std::string &wordNetCode() {
  static const std::string code = [] {
    const ProcessRun list = runToEnd({VOCALINK_PROGRAM, "--list"}, commandEnvironment());
    std::istringstream lines(list.out);
    std::string line;
    while (std::getline(lines, line))
      if (line.find("WordNet") != std::string::npos)
        for (std::size_t i = 0; i + 3 <= line.size(); ++i)
          if (std::isdigit(static_cast<unsigned char>(line[i])) &&
              std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
              std::isdigit(static_cast<unsigned char>(line[i + 2])) &&
              (i + 3 == line.size() || !std::isdigit(static_cast<unsigned char>(line[i + 3]))))
            return line.substr(i, 3);
    return std::string();
  }();
  return code;
}

void reportProcess(benchmark::State &state, const std::vector<std::string> &arguments,
                   const std::string &expected) {
  double cpu = 0;
  long rss = 0;
  for (auto _ : state) {
    const ProcessRun run = runToEnd(arguments, commandEnvironment());
    if (!run.ok || run.out.find(expected) == std::string::npos) {
      state.SkipWithError(("the command failed: " + arguments.front()).c_str());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    rss = std::max(rss, run.maxRssKiB);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
  state.counters["max_rss_MiB"] = static_cast<double>(rss) / 1024;
}

const std::string kWordNetEntry = "a dwelling that serves";

void lookupCommand(benchmark::State &state, const std::string &program) {
  if (wordNetCode().empty()) {
    state.SkipWithError("vocalink --list names no WordNet dictionary");
    return;
  }
  reportProcess(state, {program, "--lookup", "house", "--dict", wordNetCode()},
                kWordNetEntry);
}

// dict against a dictd of the benchmark's own, started once.
void BM_DictCommand(benchmark::State &state) {
  const std::string reason = LocalDictdServer::unavailableReason();
  if (!reason.empty() || ::access("/usr/bin/dict", X_OK) != 0) {
    state.SkipWithError(reason.empty() ? "dict is not installed" : reason.c_str());
    return;
  }
  static LocalDictdServer server(
      {{"wn", "/usr/share/dictd/wn.dict.dz", "/usr/share/dictd/wn.index"}});
  if (!server.started()) {
    state.SkipWithError("dictd did not start");
    return;
  }
  reportProcess(state,
                {"/usr/bin/dict", "-h", "127.0.0.1", "-p", std::to_string(server.port()), "-d",
                 "wn", "house"},
                kWordNetEntry);
}

} // namespace

int main(int argc, char **argv) {
  std::vector<benchmark::internal::Benchmark *> rows;
  rows.push_back(benchmark::RegisterBenchmark("BM_Startup_BareQt", startup, STARTUP_YARDSTICK));
  for (const char *built : {LETTRIX_PROGRAM, VOCALINK_PROGRAM})
    for (const auto &[suffix, program] : programs(built))
      rows.push_back(benchmark::RegisterBenchmark(
          ("BM_Startup_" + std::filesystem::path(built).filename().string() + suffix).c_str(),
          startup, program));
  for (const auto &[suffix, program] : programs(VOCALINK_PROGRAM))
    rows.push_back(benchmark::RegisterBenchmark(("BM_LookupCommand" + suffix).c_str(),
                                                lookupCommand, program));
  rows.push_back(benchmark::RegisterBenchmark("BM_DictCommand", BM_DictCommand));
  for (benchmark::internal::Benchmark *row : rows)
    row->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
