#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "MiniDictd.h"
#include "lookup/OfflineLookupWorker.h"

namespace {

// What the worker did, as its lookups and answers record it.
struct Record {
  std::mutex mutex;
  std::vector<std::string> looked;   // words, in the order they were looked up
  std::vector<std::string> answered; // words whose answer reached `done`
  std::vector<std::thread::id> threads;
};

LocalDictionaries::Lookup answerOf(const std::string &word) {
  LocalDictionaries::Lookup found;
  found.Answer.definitions.push_back({word, "test", "Test", word + "\n"});
  return found;
}

} // namespace

// A lookup that does not end (a file that keeps the reader busy) holds up neither the
// thread that asked nor the next lookups: these wait while it runs, the newest replacing
// the one that waited, and run when it ends.
TEST(OfflineLookupWorker, RunsOffTheCallersThreadAndTheNewestReplacesTheWaiting) {
  Record record;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> firstRunning;
  std::promise<void> lastAnswered;
  OfflineLookupWorker worker([&](const std::string &, const std::string &word) {
    {
      const std::lock_guard lock(record.mutex);
      record.looked.push_back(word);
      record.threads.push_back(std::this_thread::get_id());
    }
    if (word == "slow") {
      firstRunning.set_value();
      released.wait();
    }
    return answerOf(word);
  });
  const auto done = [&](LocalDictionaries::Lookup found) {
    const std::lock_guard lock(record.mutex);
    record.answered.push_back(found.Answer.definitions.at(0).headword);
    if (record.answered.back() == "third")
      lastAnswered.set_value();
  };
  worker.Start("db", "slow", done);
  firstRunning.get_future().wait(); // the slow lookup runs, and this thread goes on
  worker.Start("db", "second", done);
  worker.Start("db", "third", done);
  release.set_value();
  lastAnswered.get_future().wait();
  const std::lock_guard lock(record.mutex);
  EXPECT_EQ(record.looked, (std::vector<std::string>{"slow", "third"}));
  EXPECT_EQ(record.answered, (std::vector<std::string>{"slow", "third"}));
  for (const std::thread::id id : record.threads)
    EXPECT_NE(id, std::this_thread::get_id());
}

// A lookup cancelled while it waits is never run; the worker ends with one running.
TEST(OfflineLookupWorker, CancelledWaitingLookupIsNotRun) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> firstRunning;
  std::vector<std::string> looked;
  {
    OfflineLookupWorker worker([&](const std::string &, const std::string &word) {
      looked.push_back(word);
      if (word == "slow") {
        firstRunning.set_value();
        released.wait();
      }
      return answerOf(word);
    });
    worker.Start("db", "slow", [](LocalDictionaries::Lookup) {});
    firstRunning.get_future().wait();
    worker.Start("db", "cancelled", [](LocalDictionaries::Lookup) {});
    worker.CancelWaiting();
    release.set_value();
  }
  EXPECT_EQ(looked, std::vector<std::string>{"slow"});
}

// The real reader on the worker's thread: the answer of a dictionary in a folder.
TEST(OfflineLookupWorker, LooksUpInTheFilesOfTheFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vocalink-worker-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  MiniDictd::Write(folder.string(), "tiny", "Tiny", {{"casa", "casa\n  house\n"}});
  std::promise<LocalDictionaries::Lookup> answer;
  {
    OfflineLookupWorker worker(DictdLocator({folder.string()}, "", ""));
    worker.Start("tiny", "casa",
                 [&](LocalDictionaries::Lookup found) { answer.set_value(std::move(found)); });
    const LocalDictionaries::Lookup found = answer.get_future().get();
    EXPECT_EQ(found.Problem, LocalDictionaries::Failure::None) << found.Error;
    ASSERT_EQ(found.Answer.definitions.size(), 1u);
    EXPECT_EQ(found.Answer.definitions[0].text, "casa\n  house\n");
  }
  std::filesystem::remove_all(folder);
}
