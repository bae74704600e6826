#pragma once

#include <QHash>
#include <QString>

#include <chrono>

class QThread;
class QObject;

// A place for secrets outside the settings file. The options hand the
// publishing-service password to it when the desktop offers one, so the INI
// file keeps no password at all; tests hand in the in-memory store.
class ISecretStore {
public:
  enum class ReadStatus { Found, NotFound, Unavailable };
  struct ReadResult {
    ReadStatus status = ReadStatus::Unavailable;
    QString value;
  };

  virtual ~ISecretStore() = default;
  virtual ReadResult readSecret(const QString &key) = 0;
  // false when the store is unavailable or refused the write.
  virtual bool writeSecret(const QString &key, const QString &value) = 0;
  virtual bool removeSecret(const QString &key) = 0;
};

// Secrets held in memory only; can play an unavailable store.
class MemorySecretStore final : public ISecretStore {
public:
  ReadResult readSecret(const QString &key) override;
  bool writeSecret(const QString &key, const QString &value) override;
  bool removeSecret(const QString &key) override;

  void setAvailable(bool available) { m_available = available; }
  bool contains(const QString &key) const { return m_secrets.contains(key); }
  int readCount() const { return m_reads; }
  int writeCount() const { return m_writes; }

private:
  QHash<QString, QString> m_secrets;
  bool m_available = true;
  int m_reads = 0;
  int m_writes = 0;
};

// The desktop's secret store (Secret Service or KWallet through QtKeychain)
// under the application's service name. Requests run on a worker thread of
// their own, because opening the session bus can block for far longer than
// a user waits; the caller waits at most the given time with its events
// running. A store that does not answer in time is taken as unavailable for
// the rest of the run, so start-up and exit never hang on a locked, missing
// or silent keyring.
class KeychainSecretStore final : public ISecretStore {
public:
  explicit KeychainSecretStore(const QString &service,
                               std::chrono::milliseconds timeout = std::chrono::seconds(1));
  ~KeychainSecretStore() override;
  KeychainSecretStore(const KeychainSecretStore &) = delete;
  KeychainSecretStore &operator=(const KeychainSecretStore &) = delete;

  ReadResult readSecret(const QString &key) override;
  bool writeSecret(const QString &key, const QString &value) override;
  bool removeSecret(const QString &key) override;

private:
  enum class Operation { Read, Write, Remove };
  struct Outcome {
    bool answered = false;
    ReadResult read;
    bool ok = false;
  };
  Outcome run(Operation operation, const QString &key, const QString &value);

  QString m_service;
  std::chrono::milliseconds m_timeout;
  bool m_unavailable = false;
  QThread *m_thread = nullptr;
  QObject *m_worker = nullptr;
};
