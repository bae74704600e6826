#pragma once

// Shared parts of the word-forms tests: running Debian's own tools (hunspell,
// wn) without a shell, reading Debian's word lists, and temporary folders.

#include <filesystem>
#include <string>
#include <vector>

// Runs the program (looked up in PATH) with the arguments, `input` on its
// standard input, and gives its standard output; the test fails when it
// cannot be started, is killed, or (with `zeroExit`) exits other than 0.
// wn's exit status is a count of what it found, so it is not checked there.
std::string runTool(const std::vector<std::string> &arguments, const std::string &input = {},
                    bool zeroExit = true);

// The lines of a text file; a missing file fails the test.
std::vector<std::string> readLines(const std::string &path);

// A temporary folder, removed with the object.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;
  const std::filesystem::path &path() const { return m_path; }
  void write(const std::string &name, const std::string &bytes) const;

private:
  std::filesystem::path m_path;
};

// Every n-th entry, so a sample spreads over the whole alphabet.
std::vector<std::string> spread(const std::vector<std::string> &words, std::size_t count);
