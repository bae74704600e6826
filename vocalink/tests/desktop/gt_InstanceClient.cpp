// Who serves: a start hands its request over only to a listener that answers with the
// protocol reply, and otherwise takes the instance lock. Listeners of every kind are played by
// threads of this test on a socket in a private temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "desktop/CommandLine.h"
#include "desktop/InstanceClient.h"

namespace {

using InstanceClient::Outcome;

class TempFolder {
public:
  TempFolder() {
    char pattern[] = "/tmp/vocalink-instance-XXXXXX";
    m_path = mkdtemp(pattern); // mode 0700
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  std::string socketPath() const { return m_path + "/instance"; }

private:
  std::string m_path;
};

// What a listener at the socket does with a connection.
enum class Listener { NeverAccepts, Silent, ClosesAtOnce, AnswersSomethingElse, Instance };

// A listener on its own thread; it stops when the test ends.
class FakeListener {
public:
  FakeListener(const std::string &path, Listener kind) : m_kind(kind) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    listen(m_fd, 4);
    if (kind != Listener::NeverAccepts)
      m_thread = std::thread([this] { serve(); });
  }
  ~FakeListener() {
    m_stop = true;
    shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable())
      m_thread.join();
    close(m_fd);
  }

private:
  void serve() {
    while (!m_stop) {
      const int peer = accept(m_fd, nullptr, nullptr);
      if (peer < 0)
        return;
      switch (m_kind) {
      case Listener::NeverAccepts:
      case Listener::Silent:
        while (!m_stop) // holds the connection without a word
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      case Listener::ClosesAtOnce: break;
      case Listener::AnswersSomethingElse: {
        const std::string junk = "HTTP/1.1 400 Bad Request\r\n\r\n";
        (void)!write(peer, junk.data(), junk.size());
        break;
      }
      case Listener::Instance: {
        char buffer[256];
        while (read(peer, buffer, sizeof buffer) > 0) {
        }
        (void)!write(peer, InstanceClient::HandOverReply.data(),
                     InstanceClient::HandOverReply.size());
        break;
      }
      }
      close(peer);
    }
  }

  Listener m_kind;
  int m_fd = -1;
  std::atomic<bool> m_stop = false;
  std::thread m_thread;
};

const InstanceClient::Timing kQuick{300, 1500, 10};

std::string message() {
  return VocalinkCommandLine::EncodeHandOver({{VocalinkCommandLine::HandOverKeyKind::Enter, 0}});
}

} // namespace

TEST(InstanceClient, OnlyTheProtocolReplyCountsAsAnInstance) {
  const struct {
    const char *name;
    Listener listener;
    Outcome expected;
  } cases[] = {
      {"listener that never accepts", Listener::NeverAccepts, Outcome::NoInstance},
      {"listener that never answers", Listener::Silent, Outcome::NoInstance},
      {"listener that closes at once", Listener::ClosesAtOnce, Outcome::NoInstance},
      {"listener that answers something else", Listener::AnswersSomethingElse, Outcome::NoInstance},
      {"running instance", Listener::Instance, Outcome::HandedOver},
  };
  for (const auto &c : cases) {
    TempFolder folder;
    {
      FakeListener listener(folder.socketPath(), c.listener);
      InstanceClient::InstanceLock lock;
      EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, kQuick),
                c.expected)
          << c.name;
      // Whoever does not hand over holds the lock, and with it the right to the path.
      EXPECT_EQ(lock.Held(), c.expected == Outcome::NoInstance) << c.name;
      InstanceClient::InstanceLock other;
      EXPECT_EQ(other.TryLock(InstanceClient::LockPath(folder.socketPath())), !lock.Held())
          << c.name;
    }
  }
}

TEST(InstanceClient, StaleOrMissingSocketMakesThisStartTheInstance) {
  TempFolder folder;
  InstanceClient::InstanceLock lock;
  EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, kQuick),
            Outcome::NoInstance);
  EXPECT_TRUE(lock.Held());
  lock.Unlock();
  // A socket file nobody listens at, as a crash leaves it.
  { FakeListener gone(folder.socketPath(), Listener::NeverAccepts); }
  ASSERT_TRUE(std::filesystem::exists(folder.socketPath()));
  EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, kQuick),
            Outcome::NoInstance);
  EXPECT_TRUE(lock.Held());
}

TEST(InstanceClient, HolderOfTheLockIsWaitedForAndNeverReplaced) {
  TempFolder folder;
  InstanceClient::InstanceLock instance;
  ASSERT_TRUE(instance.TryLock(InstanceClient::LockPath(folder.socketPath())));

  // The holder does not listen yet, and never will: this start neither takes over nor
  // hands over.
  InstanceClient::InstanceLock lock;
  EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, kQuick),
            Outcome::NoAnswer);
  EXPECT_FALSE(lock.Held());

  // The holder starts listening while this start waits: the request reaches it.
  std::atomic<bool> done = false;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FakeListener listener(folder.socketPath(), Listener::Instance);
    while (!done)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, {300, 20000, 10}),
            Outcome::HandedOver);
  done = true;
  late.join();
  EXPECT_FALSE(lock.Held());

  // Once the holder has gone, the lock is free for the next start.
  instance.Unlock();
  EXPECT_EQ(InstanceClient::HandOverOrClaim(folder.socketPath(), message(), lock, kQuick),
            Outcome::NoInstance);
  EXPECT_TRUE(lock.Held());
}
