#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lookup/LocalDictionaries.h"

// Runs the lookups in the dictionaries on this machine on a thread of its own, so that no
// file (a huge index, a slow disk) holds up the thread that asks: the window goes on drawing
// and answering a second start meanwhile. One lookup runs at a time; one asked while another
// runs waits and replaces any that was waiting, so that the newest word is the next looked
// up, and the caller ignores the answer of the one it replaced. The answer goes to the
// lookup's `done`, on the worker's thread.
class OfflineLookupWorker final {
public:
  using LookUpFunction = std::function<LocalDictionaries::Lookup(const std::string &database,
                                                                 const std::string &word)>;
  using Done = std::function<void(LocalDictionaries::Lookup)>;

  // Looks up in the dictionaries the locator finds, opened on the worker's thread and kept
  // open there.
  explicit OfflineLookupWorker(DictdLocator locator);
  // Looks up with `lookUp` instead.
  explicit OfflineLookupWorker(LookUpFunction lookUp);
  // Drops the waiting lookup and waits for the running one to end.
  ~OfflineLookupWorker();
  OfflineLookupWorker(const OfflineLookupWorker &) = delete;
  OfflineLookupWorker &operator=(const OfflineLookupWorker &) = delete;

  void Start(std::string database, std::string word, Done done);
  // Drops the lookup that waits; the running one ends on its own.
  void CancelWaiting();

private:
  struct Job {
    std::string database;
    std::string word;
    Done done;
  };
  void run();

  std::unique_ptr<LocalDictionaries> m_dictionaries;
  LookUpFunction m_lookUp;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<Job> m_waiting;
  bool m_stopping = false;
  // Started last, once the members it reads are there.
  std::thread m_thread;
};
