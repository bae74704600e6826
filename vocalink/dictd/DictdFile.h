#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// A dictionary file opened for reading, read with pread() at the offsets a
// lookup needs. Users copy new dictionaries over old ones while the program
// runs, and copying first truncates the file in place: a memory map of it
// would then fault (SIGBUS) on the first page past the new end, and no size
// check before touching the map can close the window between the check and
// the read. pread() instead returns fewer bytes, which is reported as an
// error for that lookup. The identity of the file when it was opened
// (device, inode, size and modification time) is kept, so that the owner
// can tell that the file on disk is no longer the one it read and open it
// again.
class DictdFile {
public:
  DictdFile() = default;
  ~DictdFile();
  DictdFile(const DictdFile &) = delete;
  DictdFile &operator=(const DictdFile &) = delete;

  // False (and `error`) when the file cannot be opened or is not a regular
  // file.
  bool open(const std::string &path, std::string *error);

  const std::string &path() const { return m_path; }
  // The size when the file was opened.
  std::uint64_t size() const { return m_size; }
  // Reads [offset, offset + length) into `out`; false (and `error`) when
  // the file no longer holds all of it or cannot be read.
  bool read(std::uint64_t offset, std::size_t length, std::string *out, std::string *error) const;
  // Whether the path now names another file, or the file has been written
  // or resized since it was opened (or can no longer be seen).
  bool changedOnDisk() const;

private:
  int m_fd = -1;
  std::string m_path;
  std::uint64_t m_size = 0;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  std::int64_t m_modifiedSeconds = 0;
  long m_modifiedNanoseconds = 0;
};
