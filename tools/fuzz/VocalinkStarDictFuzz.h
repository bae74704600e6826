#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "stardict/StarDictDatabase.h"
#include "stardict/StarDictEntry.h"

// One round of the StarDict reader over arbitrary bytes: the input is the
// .ifo, the .idx, the data and the .syn separated by lines "=====" (the
// data may be plain, gzip or dictzip; a missing part is an empty file, and
// without a fourth part there is no .syn). The parts are written to a
// private temporary folder, since the reader opens real files, and looked
// up with the first headword of the index, a word taken from the input's
// end and a few fixed ones, through every strategy; the data also goes
// through the markup conversion of each markup type. Shared by the
// libFuzzer target and the corpus replay test.
namespace VocalinkStarDictFuzz {

struct TemporaryFolder {
  std::filesystem::path path;
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vocalink-stardict-fuzz-XXXXXX").string();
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
  std::string_view parts[4];
  std::size_t count = 0;
  std::string_view rest = bytes;
  while (count < 3) {
    const std::size_t split = rest.find(separator);
    if (split == std::string_view::npos)
      break;
    parts[count++] = rest.substr(0, split);
    rest.remove_prefix(split + separator.size());
  }
  parts[count++] = rest;
  const std::filesystem::path base = Folder() / "fuzz";
  StarDictFiles files{"fuzz", base.string() + ".ifo", base.string() + ".idx",
                      base.string() + ".dict.dz", count == 4 ? base.string() + ".syn" : ""};
  WriteFile(files.infoPath, parts[0]);
  WriteFile(files.indexPath, parts[1]);
  WriteFile(files.dataPath, parts[2]);
  if (!files.synonymsPath.empty())
    WriteFile(files.synonymsPath, parts[3]);

  for (const char type : {'g', 'h', 'x'}) {
    const std::string text = StarDictMarkupText(parts[2], type);
    // A few bytes per tag at most: never more than twice the markup.
    if (text.size() > 2 * parts[2].size() + 8)
      std::abort();
  }

  auto opened = StarDictDatabase::open(files);
  if (!opened.ok()) {
    if (opened.error.empty())
      std::abort(); // a failure must say why
    return;
  }
  StarDictDatabase &database = *opened.value;
  (void)database.title();
  const std::string firstHeadword(parts[1].substr(0, parts[1].find('\0')));
  const std::string tail(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 8)));
  for (const std::string &word :
       {firstHeadword, tail, std::string("a"), std::string(), std::string("é")}) {
    const auto answer = database.lookup(word);
    if (!answer.ok() && answer.error.empty())
      std::abort();
    std::size_t total = 0;
    for (const DictDefinition &definition : answer.value.definitions) {
      if (definition.text.empty() || definition.text.back() != '\n')
        std::abort(); // entries are whole lines
      total += definition.text.size();
    }
    if (answer.value.definitions.size() > DictAnswerBudget::kEntries ||
        total > DictAnswerBudget::kTextBytes + 2 * DictAnswerBudget::kEntries)
      std::abort(); // the budget holds
    (void)database.match(DictdStrategy::Exact, word);
  }
}

} // namespace VocalinkStarDictFuzz
