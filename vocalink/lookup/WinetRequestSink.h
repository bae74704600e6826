#pragma once

#include <string>

#include "lookup/LookupRequestSink.h"

class clsWinet;
class LookupSession;

// A lookup session's requests go to the HTTP client, each with the User-Agent of the
// session's dictionary when it is sent (some sites refuse the client's own); the user's
// UserAgent setting in the client's configuration still wins.
class WinetRequestSink final : public LookupRequestSink {
public:
  explicit WinetRequestSink(clsWinet &client) : m_client(client) {}
  // The session whose dictionary is read; without one the client's default User-Agent goes
  // with every request.
  void SetSession(const LookupSession *session) { m_session = session; }

  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post,
               const std::string &sReferer) override;

private:
  clsWinet &m_client;
  const LookupSession *m_session = nullptr;
};
