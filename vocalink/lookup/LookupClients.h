#pragma once

#include <string>

#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupRequestSink.h"
#include "lookup/session/DictdSource.h"

class LookupSession;
class QObject;

// The clients a lookup session asks, wired to it in one place for the program's window and
// the command line alike: the session's web requests go to the HTTP client with the
// User-Agent they carry, its lookups in the dictionaries of the dictd format go to those of
// this machine and of DICT servers, and every event of the clients reaches the session's
// On... calls straight away, without passing through a window. The requests asked are
// counted for the command line's report.
class LookupClients final : public LookupRequestSink, public DictdSource {
public:
  // The clients take the connection settings of config; locator finds the local dictionaries.
  LookupClients(const WinetConfig &config, DictdLocator locator);
  ~LookupClients() override;
  LookupClients(const LookupClients &) = delete;
  LookupClients &operator=(const LookupClients &) = delete;

  clsWinet &Web() { return m_web; }
  DictionaryLookup &Dictionaries() { return m_dictionaries; }
  // Makes these clients the session's. The events are delivered while context lives (the
  // session's owner); the session must outlive the clients or the context.
  void Serve(LookupSession &session, QObject *context);
  // The web requests and dictd-format lookups asked so far.
  int Requests() const { return m_requests; }

  // The wiring itself, also for clients made elsewhere. The HTTP client's status, progress,
  // failure and page reach the session.
  static void ConnectWeb(clsWinet &client, LookupSession &session, QObject *context);
  // The dictionaries' answers, status and failures reach the session, which gets their word
  // forms too; null leaves the session without forms.
  static void ConnectDictionaries(DictionaryLookup *lookup, LookupSession &session,
                                  QObject *context);

  // LookupRequestSink.
  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post, const std::string &sReferer,
               const std::string &UserAgent) override;
  // DictdSource: the dictionaries'.
  void Start(const clsWebPageOptions &record, const std::string &wordUtf8) override;
  void Cancel() override { m_dictionaries.Cancel(); }
  bool IsInstalled(const clsWebPageOptions &record) const override {
    return m_dictionaries.IsInstalled(record);
  }
  std::string HomePage(const clsWebPageOptions &record) override {
    return m_dictionaries.HomePage(record);
  }

private:
  clsWinet m_web;
  DictionaryLookup m_dictionaries;
  int m_requests = 0;
};
