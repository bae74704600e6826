/*
 * Sends each request on to the HTTP client, first setting the client's User-Agent from the
 * session's current dictionary at the moment of sending.
 */
#include "lookup/WinetRequestSink.h"

#include "catalogue/clsWebPageOptions.h"
#include "http/clsWinet.h"
#include "lookup/session/LookupSession.h"

void WinetRequestSink::OpenURL(const std::string &strURL1, const std::string &strURL2,
                               bool SendCookie, const std::string &Cookie, const std::string &Post,
                               const std::string &sReferer) {
  const clsWebPageOptions *dictionary = m_session ? m_session->CurrentDictionary() : nullptr;
  // Without a session or dictionary the field is set empty, so a previous dictionary's User-Agent
  // does not carry over to this request.
  m_client.UserAgent = dictionary ? dictionary->UserAgent : std::string();
  m_client.OpenURL(strURL1, strURL2, SendCookie, Cookie, Post, sReferer);
}
