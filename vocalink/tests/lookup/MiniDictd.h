#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Writes a small dictd-format dictionary, NAME.index and a plain NAME.dict, into a folder:
// flagged UTF-8 (so the index is in byte order of the lower-case headwords), titled, with
// the entries given (headword, text); a headword may come more than once. A url becomes its
// "00-database-url" entry.
namespace MiniDictd {

inline std::string Base64Number(std::uint64_t value) {
  static const char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 64]);
    value /= 64;
  } while (value);
  return out;
}

inline void Write(const std::string &folder, const std::string &name, const std::string &title,
                  std::vector<std::pair<std::string, std::string>> entries,
                  const std::string &url = {}) {
  if (!url.empty())
    entries.insert(entries.begin(), {"00databaseurl", "00-database-url\n     " + url + "\n"});
  // The headers as dictfmt writes them: index names without their dashes.
  entries.insert(entries.begin(), {"00databaseshort", "00-database-short\n     " + title + "\n"});
  entries.insert(entries.begin(), {"00databaseutf8", "00-database-utf8\n"});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::ofstream data(folder + "/" + name + ".dict", std::ios::binary);
  std::ofstream index(folder + "/" + name + ".index", std::ios::binary);
  std::uint64_t offset = 0;
  for (const auto &[headword, text] : entries) {
    data << text;
    index << headword << '\t' << Base64Number(offset) << '\t' << Base64Number(text.size())
          << '\n';
    offset += text.size();
  }
}

} // namespace MiniDictd
