/*
 * Maps a whole regular file read-only and releases the mapping when the object is destroyed.
 * open() fills the view that bytes() returns. The descriptor is closed as soon as the mapping
 * exists, because the mapping keeps the file's pages reachable without it.
 */
#include "dictd/DictdMappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

DictdMappedFile::~DictdMappedFile() {
  // Only a successful mmap sets m_mapped, so an empty file or a failed open never reaches munmap.
  if (m_mapped)
    ::munmap(const_cast<char *>(m_data), m_size);
}

bool DictdMappedFile::open(const std::string &path, std::string *error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = path + " is not a regular file";
    ::close(fd);
    return false;
  }
  m_size = static_cast<std::size_t>(status.st_size);
  // mmap rejects a zero length, so an empty file keeps the null pointer and size 0, which bytes()
  // turns into an empty view.
  if (m_size > 0) {
    void *data = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
      *error = "cannot map " + path + ": " + std::strerror(errno);
      ::close(fd);
      // The size is reset so that bytes() never pairs the null pointer with the file's length.
      m_size = 0;
      return false;
    }
    m_data = static_cast<const char *>(data);
    m_mapped = true;
  }
  ::close(fd);
  return true;
}
