#pragma once

// Small dictd-format dictionaries written by the tests themselves: an index
// and a data file in the three formats the reader takes, from entries given
// as text, so every damaged-file case starts from a known good file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TinyEntry {
  std::string headword;
  std::string text;
};

enum class TinyDataFormat { Plain, Dictzip, Gzip };

// A temporary folder, removed with the object; readable by all so that a
// dictd started by the test can open the files after dropping root.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;
  const std::filesystem::path &path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

// dictd's base 64 numbers ("A" is 0, "BA" is 64).
std::string dictdNumber(std::uint64_t value);

// The index line of one entry.
std::string dictdIndexLine(const std::string &headword, std::uint64_t offset, std::uint64_t length);

// Writes NAME.index and NAME.dict / NAME.dict.dz into `folder`; the entries
// are stored in the order given (headers first, as dictfmt does), and the
// index lists them in that order too: callers give them sorted. Returns the
// data file's path.
std::filesystem::path writeTinyDictionary(const std::filesystem::path &folder,
                                          const std::string &name,
                                          const std::vector<TinyEntry> &entries,
                                          TinyDataFormat format, unsigned chunkLength = 64);

// dictzip's format: gzip with an "RA" extra field listing chunks that were
// each deflated with a full flush, so they inflate on their own.
std::string dictzipBytes(const std::string &text, unsigned chunkLength);
std::string gzipBytes(const std::string &text);

std::string readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::string &bytes);
