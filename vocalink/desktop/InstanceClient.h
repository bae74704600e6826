#pragma once

#include <string>
#include <string_view>

// The side of a start that decides whether a running instance takes its request or it becomes
// the instance itself. Plain POSIX so it runs before any application object exists: a start
// that hands over never opens a display.
//
// The instance holds a lock file next to its socket for its whole life (the system drops the
// lock when the process ends, however it ends). A start hands over only when something at the
// socket answers with the protocol reply; otherwise it takes the lock, and only the holder of
// the lock may replace the socket. So a program that merely listens at the path (or a socket
// file a crash left behind) cannot swallow starts, and two starts at the same moment end with
// one instance.
namespace InstanceClient {

enum class Outcome {
  NoInstance, // this process holds the instance lock: it becomes the instance
  HandedOver, // the running instance answered: this process ends
  NoAnswer,   // another start holds the lock but did not take the request in time
};

// What the running instance writes back once it has taken a whole request.
inline constexpr std::string_view HandOverReply = "ok\n";

// The folder of the instance socket: $XDG_RUNTIME_DIR/vocalink, or, without that variable, a
// per-user folder in the temporary folder. Empty when no usable folder can be named.
std::string SocketFolder();
std::string SocketPath();                            // <folder>/instance
std::string LockPath(const std::string &socketPath); // <socket path>.lock

// Whether the folder is a real directory (no link) owned by this user and closed to others.
bool FolderIsPrivate(const std::string &folder);

// Creates the folder with mode 0700 when it is missing; true when it is private afterwards.
bool EnsurePrivateFolder(const std::string &folder);

// An exclusive lock (flock) on a file; released by Unlock, the destructor or the end of the
// process. The descriptor is closed on exec, so programs started later do not keep it.
class InstanceLock final {
public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  // Takes the lock without waiting; false when another process holds it (or the file cannot
  // be opened).
  bool TryLock(const std::string &path);
  void Unlock();
  bool Held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

enum class Attempt {
  Answered,   // the listener replied with HandOverReply
  NoListener, // nobody listens (no socket, or a file a crash left behind)
  NoAnswer,   // the message went out but no protocol reply came within the time
};

// Connects to the socket, sends the message and waits up to replyMs for the reply.
Attempt SendToRunningInstance(const std::string &socketPath, const std::string &message,
                              int replyMs);

struct Timing {
  int replyMs = 5000; // how long a listener that does not hold the lock gets to reply
  int waitMs = 20000; // how long a start waits for the holder of the lock to take the request
  int retryMs = 50;   // pause between attempts while the holder is not listening yet
};

// Hands the message to the running instance, or takes the lock (lock.Held() afterwards) so
// that this process becomes the instance and may replace whatever is at the socket path.
Outcome HandOverOrClaim(const std::string &socketPath, const std::string &message,
                        InstanceLock &lock, const Timing &timing = {});

} // namespace InstanceClient
