#pragma once

// Test fixture: Debian's own dictd, started as a child process on a free
// loopback port with its own configuration in a temporary folder, so that
// tests can compare what Vocalink reads or asks with what the reference
// server answers for the same files. Nothing is written to system places:
// configuration, log and pid file all live in the fixture's folder, which is
// removed again when the server stops.
//
// dictd drops its privileges when started as root, so every file it opens
// must be readable by any user: the fixture's folder is made 0755 and tests
// that hand it their own dictionaries must make those folders and files
// readable by all as well (see LocalDictdServer::makeReadableByAll).
//
// DictdTestClient is a tiny blocking client: it sends one command and reads
// the reply up to its final status line. Its parsers apply one normalisation
// to text blocks: CRLF becomes "\n" (every line, the last one included, ends
// in "\n"), the closing "." line is dropped, and a line ".." becomes ".".
// That last rule is all the dot-stuffing there is to undo: Debian's dictd
// 1.13 doubles the dot of a line that is only "." but sends every other
// line verbatim (RFC 2229 section 2.4.3 asks for every leading dot to be
// doubled), so WordNet's ".22" arrives as ".22" and undoing the RFC's
// stuffing would corrupt it.

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "dictd/DictEntry.h"

extern char **environ;

// One database of the server's configuration: dictd's short name and the
// absolute paths of its files.
struct LocalDictdDatabase {
  std::string name;
  std::string data;
  std::string index;
};

class LocalDictdServer {
public:
  static constexpr const char *kDictdProgram = "/usr/sbin/dictd";
  static constexpr const char *kInstalledFolder = "/usr/share/dictd";

  // Empty when dictd can be started; otherwise why not, for GTEST_SKIP.
  static std::string unavailableReason() {
    if (::access(kDictdProgram, X_OK) != 0)
      return std::string(kDictdProgram) + " is not installed (Debian package dictd)";
    return {};
  }

  // Every NAME.index of `folder` that has a NAME.dict.dz or NAME.dict next
  // to it, sorted by name.
  static std::vector<LocalDictdDatabase>
  installedDatabases(const std::string &folder = kInstalledFolder) {
    std::vector<LocalDictdDatabase> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
      const std::filesystem::path path = entry.path();
      if (path.extension() != ".index")
        continue;
      const std::string stem = path.stem().string();
      for (const char *suffix : {".dict.dz", ".dict"}) {
        const std::filesystem::path data = path.parent_path() / (stem + suffix);
        if (std::filesystem::exists(data)) {
          found.push_back({stem, data.string(), path.string()});
          break;
        }
      }
    }
    std::sort(
        found.begin(), found.end(),
        [](const LocalDictdDatabase &a, const LocalDictdDatabase &b) { return a.name < b.name; });
    return found;
  }

  // Lets dictd read a test's own files after it dropped root's privileges.
  static void makeReadableByAll(const std::filesystem::path &path) {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(path, error);
    ::chmod(path.c_str(), folder ? 0755 : 0644);
    if (folder)
      for (const auto &entry : std::filesystem::directory_iterator(path, error))
        makeReadableByAll(entry.path());
  }

  // Starts dictd over `databases` and waits (at most ten seconds) until it
  // greets a client. `locale` must name a UTF-8 locale when any database is
  // UTF-8 (dictd refuses to start otherwise).
  explicit LocalDictdServer(std::vector<LocalDictdDatabase> databases,
                            std::string locale = "C.UTF-8")
      : m_databases(std::move(databases)) {
    m_error = unavailableReason();
    if (!m_error.empty())
      return;
    char pattern[] = "/tmp/vocalink-dictd-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      m_error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
      return;
    }
    m_folder = pattern;
    ::chmod(m_folder.c_str(), 0755);
    // A port taken by another process between our probe and dictd's bind
    // makes dictd exit at once; a second free port then serves.
    for (int attempt = 0; attempt < 3 && m_pid <= 0; ++attempt)
      start(locale);
  }

  ~LocalDictdServer() {
    stop();
    if (!m_folder.empty()) {
      std::error_code error;
      std::filesystem::remove_all(m_folder, error);
    }
  }

  LocalDictdServer(const LocalDictdServer &) = delete;
  LocalDictdServer &operator=(const LocalDictdServer &) = delete;

  bool started() const { return m_pid > 0; }
  // Why the server did not start (empty when it did).
  const std::string &error() const { return m_error; }
  int port() const { return m_port; }
  std::vector<std::string> databaseNames() const {
    std::vector<std::string> names;
    for (const LocalDictdDatabase &database : m_databases)
      names.push_back(database.name);
    return names;
  }
  const std::vector<LocalDictdDatabase> &databases() const { return m_databases; }
  std::string logText() const { return readWhole(m_folder + "/dictd.log"); }

  void stop() {
    if (m_pid <= 0)
      return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

private:
  static std::string readWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
      return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    ::close(fd);
    return port;
  }

  // A file dictd's unprivileged self may append to.
  void makeWritable(const std::string &path) const {
    std::ofstream(path, std::ios::app);
    ::chmod(path.c_str(), 0666);
  }

  void start(const std::string &locale);

  std::vector<LocalDictdDatabase> m_databases;
  std::string m_folder;
  std::string m_error;
  int m_port = 0;
  pid_t m_pid = -1;
};

// The blocking client. Every read waits at most ten seconds, so a silent
// server fails the test instead of hanging it.
class DictdTestClient {
public:
  DictdTestClient() = default;
  ~DictdTestClient() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  DictdTestClient(const DictdTestClient &) = delete;
  DictdTestClient &operator=(const DictdTestClient &) = delete;

  // Connects and reads the banner; false (and error()) when that fails.
  bool connectTo(int port) {
    if (m_fd >= 0)
      ::close(m_fd);
    m_buffer.clear();
    m_port = port;
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
      return fail("socket");
    timeval timeout{10, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
      return fail("connect");
    const std::optional<std::string> banner = readLine();
    if (!banner || banner->rfind("220", 0) != 0) {
      m_error = "no 220 banner: " + banner.value_or("(connection closed)");
      return false;
    }
    return true;
  }

  const std::string &error() const { return m_error; }

  // Sends `line` (CRLF added) and returns the reply as received, CRLF line
  // ends and all, up to and including its final status line; empty when the
  // connection broke or timed out.
  std::string command(const std::string &line) {
    std::string reply = commandOnce(line);
    // dictd closes a connection after 2000 commands; a long comparison
    // simply carries on over a new one.
    if (reply.empty() && connectTo(m_port))
      reply = commandOnce(line);
    return reply;
  }

  // dictd's word syntax: a quoted string with backslash escapes.
  static std::string quoted(const std::string &word) {
    std::string out = "\"";
    for (char c : word) {
      if (c == '"' || c == '\\')
        out += '\\';
      out += c;
    }
    return out + "\"";
  }

  // DEFINE `database` `word`, parsed into entries (empty for 552).
  std::vector<DictDefinition> define(const std::string &database, const std::string &word) {
    return parseDefineReply(command("DEFINE " + database + " " + quoted(word)));
  }

  // MATCH `database` `strategy` `word`, parsed (empty for 552).
  std::vector<DictMatch> match(const std::string &database, const std::string &strategy,
                               const std::string &word) {
    return parseMatchReply(command("MATCH " + database + " " + strategy + " " + quoted(word)));
  }

  // The lines of a raw reply, CRLF removed.
  static std::vector<std::string> replyLines(const std::string &reply) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < reply.size()) {
      std::size_t end = reply.find("\r\n", start);
      if (end == std::string::npos)
        end = reply.size();
      lines.push_back(reply.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  // Reads the quoted words of a 151 line or a match line: `"house" wn "WordNet"`.
  static std::vector<std::string> quotedWords(const std::string &line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ')
        ++i;
      if (i >= line.size())
        break;
      std::string word;
      if (line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) {
          if (line[i] == '\\' && i + 1 < line.size())
            ++i;
          word += line[i];
        }
        ++i;
      } else {
        for (; i < line.size() && line[i] != ' '; ++i)
          word += line[i];
      }
      words.push_back(word);
    }
    return words;
  }

  static std::vector<DictDefinition> parseDefineReply(const std::string &reply) {
    std::vector<DictDefinition> definitions;
    const std::vector<std::string> lines = replyLines(reply);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (statusCode(lines[i]) != 151)
        continue;
      const std::vector<std::string> words = quotedWords(lines[i].substr(4));
      DictDefinition definition;
      definition.headword = words.size() > 0 ? words[0] : "";
      definition.database = words.size() > 1 ? words[1] : "";
      definition.databaseTitle = words.size() > 2 ? words[2] : "";
      for (++i; i < lines.size() && lines[i] != "."; ++i)
        definition.text += (lines[i] == ".." ? "." : lines[i]) + "\n";
      definitions.push_back(std::move(definition));
    }
    return definitions;
  }

  static std::vector<DictMatch> parseMatchReply(const std::string &reply) {
    std::vector<DictMatch> matches;
    const std::vector<std::string> lines = replyLines(reply);
    bool inText = false;
    for (const std::string &line : lines) {
      if (!inText) {
        inText = statusCode(line) == 152;
        continue;
      }
      if (line == ".")
        break;
      const std::string &text = line;
      const std::size_t space = text.find(' ');
      if (space == std::string::npos)
        continue;
      const std::vector<std::string> words = quotedWords(text.substr(space + 1));
      matches.push_back({text.substr(0, space), words.empty() ? "" : words[0]});
    }
    return matches;
  }

  // The three-digit code at the start of a status line; 0 for anything else.
  static int statusCode(const std::string &line) {
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) ||
        !std::isdigit(static_cast<unsigned char>(line[2])) || (line.size() > 3 && line[3] != ' '))
      return 0;
    return std::atoi(line.substr(0, 3).c_str());
  }

private:
  // One command on the current connection; empty when it broke.
  std::string commandOnce(const std::string &line) {
    const std::string request = line + "\r\n";
    if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
      return {};
    std::string reply;
    bool inText = false;
    while (const std::optional<std::string> received = readLine()) {
      reply += *received + "\r\n";
      if (inText) {
        inText = *received != ".";
        continue;
      }
      const int code = statusCode(*received);
      // RFC 2229 3.2: 1yz replies are preliminary; these are followed by a
      // dot-terminated text block.
      if (code == 151 || code == 152 || (code >= 110 && code <= 114))
        inText = true;
      else if (code >= 200 || code == 0)
        return reply;
    }
    return {};
  }

  bool fail(const char *what) {
    m_error = std::string(what) + ": " + std::strerror(errno);
    return false;
  }

  std::optional<std::string> readLine() {
    for (;;) {
      const std::size_t end = m_buffer.find("\r\n");
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return line;
      }
      // dictd writes a reply in several small pieces and Nagle holds each
      // back until the previous one is acknowledged: acknowledging at once
      // keeps a round trip from costing a delayed-ACK timeout.
      const int quick = 1;
      ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
      char chunk[65536];
      const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (got <= 0)
        return std::nullopt;
      m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
  }

  int m_fd = -1;
  int m_port = 0;
  std::string m_buffer;
  std::string m_error;
};

inline void LocalDictdServer::start(const std::string &locale) {
  m_port = freeLoopbackPort();
  if (m_port == 0) {
    m_error = "no free loopback port";
    return;
  }
  const std::string config = m_folder + "/dictd.conf";
  const std::string log = m_folder + "/dictd.log";
  const std::string pidFile = m_folder + "/dictd.pid";
  const std::string output = m_folder + "/dictd.out";
  {
    std::ofstream out(config);
    out << "global {\n  listen_to 127.0.0.1\n  port " << m_port << "\n  pid_file \"" << pidFile
        << "\"\n  log_file \"" << log << "\"\n}\n";
    for (const LocalDictdDatabase &database : m_databases)
      out << "database " << database.name << " {\n  data \"" << database.data << "\"\n  index \""
          << database.index << "\"\n}\n";
  }
  ::chmod(config.c_str(), 0644);
  makeWritable(log);
  makeWritable(pidFile);
  const std::string portText = std::to_string(m_port);
  std::vector<std::string> arguments = {
      kDictdProgram, "-c",       config, "-d", "nodetach", "-p",         portText, "--listen-to",
      "127.0.0.1",   "--locale", locale, "-L", log,        "--pid-file", pidFile};
  std::vector<char *> argv;
  for (std::string &argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, kDictdProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_error = std::string("cannot start dictd: ") + std::strerror(spawned);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      m_error = "dictd exited: " + readWhole(output) + readWhole(log);
      return;
    }
    DictdTestClient probe;
    if (probe.connectTo(m_port)) {
      m_pid = pid;
      m_error.clear();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  m_error = "dictd did not accept connections within ten seconds: " + readWhole(log);
}
