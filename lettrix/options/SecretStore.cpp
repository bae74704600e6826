/*
 * Two secret stores behind one interface: an in-memory map that counts reads and writes and can
 * act as unavailable, and the desktop keyring reached through QtKeychain. Each keyring call goes
 * through run, which starts a worker thread on first use and posts a job to a worker object living
 * there. It then polls a mutex-guarded outcome shared with the job's finished handler, keeping
 * non-user events running, until the job answers or the timeout passes. After a timeout the store
 * counts as unavailable, and later calls return an unanswered outcome without posting a job.
 */
#include "options/SecretStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <memory>

#include <qt6keychain/keychain.h>

ISecretStore::ReadResult MemorySecretStore::readSecret(const QString &key) {
  // Counted before the availability check, so reads tried on an unavailable store also show in
  // readCount.
  ++m_reads;
  if (!m_available)
    return {ReadStatus::Unavailable, {}};
  const auto it = m_secrets.constFind(key);
  if (it == m_secrets.cend())
    return {ReadStatus::NotFound, {}};
  return {ReadStatus::Found, *it};
}

bool MemorySecretStore::writeSecret(const QString &key, const QString &value) {
  if (!m_available)
    return false;
  // Unlike reads, writes are counted only when the store takes them.
  ++m_writes;
  m_secrets.insert(key, value);
  return true;
}

bool MemorySecretStore::removeSecret(const QString &key) {
  if (!m_available)
    return false;
  m_secrets.remove(key);
  return true;
}

namespace {

// What the worker thread hands back; the mutex guards it because the caller
// may have given up and gone while the worker still writes.
struct SharedOutcome {
  QMutex mutex;
  bool answered = false;
  ISecretStore::ReadResult read;
  bool ok = false;
};

} // namespace

KeychainSecretStore::KeychainSecretStore(const QString &service, std::chrono::milliseconds timeout)
    : m_service(service), m_timeout(timeout) {}

KeychainSecretStore::~KeychainSecretStore() {
  if (m_thread == nullptr)
    return;
  // The worker lives on the keychain thread, so its deletion is posted to that thread rather than
  // done here.
  QMetaObject::invokeMethod(m_worker, [worker = m_worker] { delete worker; });
  m_thread->quit();
  // A worker stuck on a silent session bus cannot be joined; it is left to
  // end with the process rather than hold up the exit.
  if (m_thread->wait(200))
    delete m_thread;
}

KeychainSecretStore::Outcome KeychainSecretStore::run(Operation operation, const QString &key,
                                                      const QString &value) {
  if (m_unavailable)
    return {};
  if (m_thread == nullptr) {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("keychain"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    m_thread->start();
  }
  // Held by shared pointer in both lambdas, so a job that answers after this call has timed out
  // still writes into a live object.
  auto shared = std::make_shared<SharedOutcome>();
  const QString service = m_service;
  QMetaObject::invokeMethod(m_worker, [shared, operation, service, key, value] {
    QKeychain::Job *job = nullptr;
    switch (operation) {
    case Operation::Read: job = new QKeychain::ReadPasswordJob(service); break;
    case Operation::Write: {
      auto *write = new QKeychain::WritePasswordJob(service);
      write->setTextData(value);
      job = write;
      break;
    }
    case Operation::Remove: job = new QKeychain::DeletePasswordJob(service); break;
    }
    job->setKey(key);
    // Only the desktop keyring is used; when it cannot serve the request, the job reports an
    // error, which is mapped below.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [shared, operation, job] {
      const QMutexLocker lock(&shared->mutex);
      shared->answered = true;
      const QKeychain::Error error = job->error();
      switch (operation) {
      case Operation::Read:
        if (error == QKeychain::NoError)
          shared->read = {ReadStatus::Found,
                          static_cast<QKeychain::ReadPasswordJob *>(job)->textData()};
        else if (error == QKeychain::EntryNotFound)
          shared->read = {ReadStatus::NotFound, {}};
        else
          shared->read = {ReadStatus::Unavailable, {}};
        // A read counts as ok only when the entry was found; NotFound keeps ok false but still
        // tells the caller the store answered.
        shared->ok = error == QKeychain::NoError;
        break;
      case Operation::Write: shared->ok = error == QKeychain::NoError; break;
      case Operation::Remove:
        // Removing an entry that is not there counts as success, since either way the keyring ends
        // up without it.
        shared->ok = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        break;
      }
    });
    job->start();
  });

  QElapsedTimer clock;
  clock.start();
  while (true) {
    {
      const QMutexLocker lock(&shared->mutex);
      if (shared->answered)
        return {true, shared->read, shared->ok};
    }
    // Checked after the outcome, so an answer that arrives just before the deadline is still used.
    if (clock.elapsed() >= m_timeout.count())
      break;
    // Events keep running while the call waits, with user input held back; the short sleep keeps
    // the loop from spinning.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QThread::msleep(5);
  }
  // Reached only on a timeout; the flag makes every later run return the empty, unanswered outcome
  // at once.
  m_unavailable = true;
  return {};
}

ISecretStore::ReadResult KeychainSecretStore::readSecret(const QString &key) {
  const Outcome outcome = run(Operation::Read, key, {});
  if (!outcome.answered)
    return {ReadStatus::Unavailable, {}};
  // A read that was answered with an error other than a missing entry also rules out the keyring
  // for the rest of the run.
  if (outcome.read.status == ReadStatus::Unavailable)
    m_unavailable = true;
  return outcome.read;
}

bool KeychainSecretStore::writeSecret(const QString &key, const QString &value) {
  // A timed-out or unavailable store yields the default Outcome, whose ok is false, so the write
  // reports failure.
  return run(Operation::Write, key, value).ok;
}

bool KeychainSecretStore::removeSecret(const QString &key) {
  return run(Operation::Remove, key, {}).ok;
}
