/*
 * Runs offline lookups on one background thread, one at a time. Start replaces any job the thread
 * has not yet taken, so only the latest waiting request is kept. done is called on the worker
 * thread.
 */
#include "lookup/OfflineLookupWorker.h"

OfflineLookupWorker::OfflineLookupWorker(DictdLocator locator)
    : m_dictionaries(std::make_unique<LocalDictionaries>(std::move(locator))) {
  // The lambda holds a raw pointer to the LocalDictionaries that this worker owns.
  m_lookUp = [dictionaries = m_dictionaries.get()](const std::string &database,
                                                   const std::string &word) {
    return dictionaries->LookUp(database, word);
  };
  // The thread starts last, so run finds m_lookUp already set.
  m_thread = std::thread([this] { run(); });
}

OfflineLookupWorker::OfflineLookupWorker(LookUpFunction lookUp) : m_lookUp(std::move(lookUp)) {
  m_thread = std::thread([this] { run(); });
}

OfflineLookupWorker::~OfflineLookupWorker() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    // Dropping the waiting job keeps it from running. The join still waits for a lookup already
    // under way, and for its done call.
    m_waiting.reset();
  }
  m_wake.notify_all();
  m_thread.join();
}

void OfflineLookupWorker::Start(std::string database, std::string word, Done done) {
  {
    const std::lock_guard lock(m_mutex);
    m_waiting = Job{std::move(database), std::move(word), std::move(done)};
  }
  m_wake.notify_all();
}

void OfflineLookupWorker::CancelWaiting() {
  const std::lock_guard lock(m_mutex);
  m_waiting.reset();
}

void OfflineLookupWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      // A stop request wins over a waiting job.
      m_wake.wait(lock, [this] { return m_stopping || m_waiting.has_value(); });
      if (m_stopping)
        return;
      job = std::move(*m_waiting);
      m_waiting.reset();
    }
    // The lookup and done run without the lock, so Start and CancelWaiting do not block during a
    // slow lookup. A job already taken cannot be cancelled.
    LocalDictionaries::Lookup found = m_lookUp(job.database, job.word);
    job.done(std::move(found));
  }
}
