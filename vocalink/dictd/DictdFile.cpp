/*
 * Opens a dictionary file read-only, records its identity from fstat, and reads ranges with pread,
 * so a file shortened while open gives an error for that read; changedOnDisk compares a fresh stat
 * of the path with that identity.
 */
#include "dictd/DictdFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DictdFile::~DictdFile() {
  if (m_fd >= 0)
    ::close(m_fd);
}

bool DictdFile::open(const std::string &path, std::string *error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  // Only a regular file has a size that the reads can trust.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = path + " is not a regular file";
    ::close(fd);
    return false;
  }
  // The members are set only after both checks pass, so a failed open leaves m_fd at -1.
  m_fd = fd;
  m_path = path;
  m_size = static_cast<std::uint64_t>(status.st_size);
  m_device = status.st_dev;
  m_inode = status.st_ino;
  m_modifiedSeconds = status.st_mtim.tv_sec;
  m_modifiedNanoseconds = status.st_mtim.tv_nsec;
  return true;
}

bool DictdFile::read(std::uint64_t offset, std::size_t length, std::string *out,
                     std::string *error) const {
  // Read through a buffer of its own and appended, rather than into a string sized (and so
  // zero-filled) first: a whole index is megabytes, read once at every start of a lookup.
  out->clear();
  out->reserve(length);
  char buffer[64 * 1024];
  while (out->size() < length) {
    const std::size_t done = out->size();
    // At most one buffer per call, at offset + done, so a short read carries on where it stopped.
    const ssize_t got = ::pread(m_fd, buffer, std::min(sizeof buffer, length - done),
                                static_cast<off_t>(offset + done));
    // A call cut by a signal is retried rather than reported.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      *error = "cannot read " + m_path + ": " + std::strerror(errno);
      out->clear();
      return false;
    }
    // End of file before `length` bytes: the file is now shorter than the range asked for.
    if (got == 0) {
      *error = m_path + " has become shorter while it was in use (now " +
               std::to_string(offset + done) + " bytes or less, was " + std::to_string(m_size) +
               "): it is being replaced or was cut short";
      out->clear();
      return false;
    }
    out->append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool DictdFile::changedOnDisk() const {
  struct stat status {};
  // stat() follows the path, not the open descriptor, so a replaced file shows as a new inode; a
  // failed stat counts as a change.
  if (::stat(m_path.c_str(), &status) != 0)
    return true;
  return status.st_dev != m_device || status.st_ino != m_inode ||
         static_cast<std::uint64_t>(status.st_size) != m_size ||
         status.st_mtim.tv_sec != m_modifiedSeconds ||
         status.st_mtim.tv_nsec != m_modifiedNanoseconds;
}
