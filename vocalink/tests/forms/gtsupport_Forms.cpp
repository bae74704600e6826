#include "gtsupport_Forms.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char **environ;

std::string runTool(const std::vector<std::string> &arguments, const std::string &input,
                    bool zeroExit) {
  // The input goes through a file, so a large one cannot fill a pipe.
  TemporaryFolder folder;
  const std::string inputPath = (folder.path() / "input").string();
  folder.write("input", input);

  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char *> argv;
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  if (started == 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0)
        break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(out[0]);
  if (started != 0) {
    ADD_FAILURE() << "cannot start " << arguments.front();
    return {};
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || (zeroExit && WEXITSTATUS(status) != 0))
    ADD_FAILURE() << arguments.front() << " failed with status " << status;
  return output;
}

std::vector<std::string> readLines(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path << " is missing";
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "forms-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    ADD_FAILURE() << "mkdtemp failed";
  m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void TemporaryFolder::write(const std::string &name, const std::string &bytes) const {
  std::ofstream file(m_path / name, std::ios::binary);
  file << bytes;
}

std::vector<std::string> spread(const std::vector<std::string> &words, std::size_t count) {
  if (words.size() <= count)
    return words;
  std::vector<std::string> sample;
  for (std::size_t i = 0; i < count; ++i)
    sample.push_back(words[i * words.size() / count]);
  return sample;
}
