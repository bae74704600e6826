#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A read-only memory map of a whole file: the dictionary files are read in
// place, so opening one costs nothing until a lookup touches its pages.
class DictdMappedFile {
public:
  DictdMappedFile() = default;
  ~DictdMappedFile();
  DictdMappedFile(const DictdMappedFile &) = delete;
  DictdMappedFile &operator=(const DictdMappedFile &) = delete;

  // False (and `error`) when the file cannot be opened or mapped. An empty
  // file maps to an empty view.
  bool open(const std::string &path, std::string *error);

  std::string_view bytes() const { return {m_data, m_size}; }

private:
  const char *m_data = nullptr;
  std::size_t m_size = 0;
  bool m_mapped = false;
};
