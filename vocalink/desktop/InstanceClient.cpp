#include "desktop/InstanceClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace InstanceClient {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

} // namespace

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

std::string LockPath(const std::string &socketPath) {
  return socketPath + ".lock";
}

InstanceLock::~InstanceLock() {
  Unlock();
}

bool InstanceLock::TryLock(const std::string &path) {
  if (m_fd >= 0)
    return true;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void InstanceLock::Unlock() {
  if (m_fd < 0)
    return;
  close(m_fd); // drops the lock
  m_fd = -1;
}

Attempt SendToRunningInstance(const std::string &socketPath, const std::string &message,
                              int replyMs) {
  const std::size_t slash = socketPath.rfind('/');
  if (slash == std::string::npos || !FolderIsPrivate(socketPath.substr(0, slash)))
    return Attempt::NoListener;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path))
    return Attempt::NoListener;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Non-blocking throughout: a listener that never accepts or never reads must not hold this
  // process in connect() or send().
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return Attempt::NoListener;
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
    const int error = errno;
    close(fd);
    // EAGAIN: something listens but takes no connections.
    return error == EAGAIN ? Attempt::NoAnswer : Attempt::NoListener;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(replyMs, 0));
  std::size_t sent = 0;
  while (sent < message.size()) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, remainingMs(deadline)) <= 0)
      break;
    const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
      continue;
    if (n <= 0)
      break;
    sent += static_cast<std::size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  // Only the protocol reply proves that an instance took the request: whatever else listens
  // at the path (a stranger, a hung program) does not count.
  std::string answer;
  while (answer.size() < HandOverReply.size()) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, remainingMs(deadline));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      break;
    char buffer[16];
    const ssize_t n = read(fd, buffer, HandOverReply.size() - answer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n <= 0)
      break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer == HandOverReply ? Attempt::Answered : Attempt::NoAnswer;
}

Outcome HandOverOrClaim(const std::string &socketPath, const std::string &message,
                        InstanceLock &lock, const Timing &timing) {
  const std::size_t slash = socketPath.rfind('/');
  if (slash == std::string::npos || !EnsurePrivateFolder(socketPath.substr(0, slash)))
    return Outcome::NoInstance; // no safe place for an instance: this start works alone
  const auto deadline = Clock::now() + std::chrono::milliseconds(timing.waitMs);
  for (;;) {
    if (lock.TryLock(LockPath(socketPath))) {
      // No start of this program is the instance. What listens at the path may still be an
      // instance of a version that took no lock; anything else is replaced.
      if (SendToRunningInstance(socketPath, message, timing.replyMs) == Attempt::Answered) {
        lock.Unlock();
        return Outcome::HandedOver;
      }
      return Outcome::NoInstance;
    }
    // The instance holds the lock, or a start that is becoming the instance.
    switch (SendToRunningInstance(socketPath, message, remainingMs(deadline))) {
    case Attempt::Answered: return Outcome::HandedOver;
    // The request went out: sending it again could have it replayed twice.
    case Attempt::NoAnswer: return Outcome::NoAnswer;
    case Attempt::NoListener: break; // not listening yet
    }
    if (remainingMs(deadline) == 0)
      return Outcome::NoAnswer;
    std::this_thread::sleep_for(std::chrono::milliseconds(timing.retryMs));
  }
}

} // namespace InstanceClient
