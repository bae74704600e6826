#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "dictd/DictdDatabase.h"

// One round of the local dictd reader over arbitrary bytes: the input is an
// index file and a data file separated by a line "=====" (the data may be
// plain, gzip or dictzip; the fuzzer finds the gzip magic from the seeds).
// Both are written to a private temporary folder, since the reader maps real
// files, and looked up with the first headword of the index, a word taken
// from the input's end and a few fixed ones, through every strategy. Shared
// by the libFuzzer target and the corpus replay test.
namespace VocalinkDictdFuzz {

// Made once per process and removed at its end.
struct TemporaryFolder {
  std::filesystem::path path;
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vocalink-dictd-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

inline const std::filesystem::path &Folder() {
  static const TemporaryFolder folder;
  return folder.path;
}

inline void WriteFile(const std::filesystem::path &path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RunOnce(std::string_view bytes) {
  constexpr std::string_view separator = "\n=====\n";
  const std::size_t split = bytes.find(separator);
  const std::string_view index = bytes.substr(0, split);
  const std::string_view data =
      split == std::string_view::npos ? std::string_view() : bytes.substr(split + separator.size());
  const DictdFiles files{"fuzz", (Folder() / "fuzz.index").string(),
                         (Folder() / "fuzz.dict.dz").string()};
  WriteFile(files.indexPath, index);
  WriteFile(files.dataPath, data);

  auto opened = DictdDatabase::open(files);
  if (!opened.ok()) {
    if (opened.error.empty())
      std::abort(); // a failure must say why
    return;
  }
  DictdDatabase &database = *opened.value;
  (void)database.title();
  (void)database.url();
  const std::string firstHeadword(index.substr(0, index.find_first_of("\t\n")));
  const std::string tail(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 8)));
  for (const std::string &word :
       {firstHeadword, tail, std::string("a"), std::string(), std::string("é")}) {
    const auto answer = database.lookup(word);
    if (!answer.ok() && answer.error.empty())
      std::abort();
    for (const DictDefinition &definition : answer.value.definitions)
      if (definition.text.empty() || definition.text.back() != '\n')
        std::abort(); // entries are sent as whole lines
    (void)database.match(DictdStrategy::Exact, word);
  }
}

} // namespace VocalinkDictdFuzz
