#include "desktop/InstanceClient.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace InstanceClient {

std::string SocketFolder() {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return std::string(runtime) + "/vocalink";
  const char *tmp = std::getenv("TMPDIR");
  const std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  return base + "/vocalink-" + std::to_string(static_cast<unsigned long>(getuid()));
}

std::string SocketPath() {
  const std::string folder = SocketFolder();
  return folder.empty() ? std::string() : folder + "/instance";
}

bool FolderIsPrivate(const std::string &folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0)
    return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool EnsurePrivateFolder(const std::string &folder) {
  if (folder.empty())
    return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    return false;
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
    return false;
  return FolderIsPrivate(folder);
}

Outcome SendToRunningInstance(const std::string &socketPath, const std::string &message) {
  const std::size_t slash = socketPath.rfind('/');
  if (slash == std::string::npos || !FolderIsPrivate(socketPath.substr(0, slash)))
    return Outcome::NoInstance;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path))
    return Outcome::NoInstance;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return Outcome::NoInstance;
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
    close(fd);
    return Outcome::NoInstance; // no socket, or a stale one left by a crash
  }
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    sent += static_cast<std::size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  // Wait a little for the instance to confirm, so the keys are taken before this process
  // goes; the instance counts as running even when the answer is late.
  pollfd p{fd, POLLIN, 0};
  char answer[8];
  if (poll(&p, 1, 5000) > 0)
    (void)!read(fd, answer, sizeof(answer));
  close(fd);
  return Outcome::HandedOver;
}

} // namespace InstanceClient
