#include "lookup/WinetRequestSink.h"

#include "catalogue/clsWebPageOptions.h"
#include "http/clsWinet.h"

void WinetRequestSink::OpenURL(const std::string &strURL1, const std::string &strURL2,
                               bool SendCookie, const std::string &Cookie, const std::string &Post,
                               const std::string &sReferer) {
  const clsWebPageOptions *dictionary = m_dictionary ? m_dictionary() : nullptr;
  m_client.UserAgent = dictionary ? dictionary->UserAgent : std::string();
  m_client.OpenURL(strURL1, strURL2, SendCookie, Cookie, Post, sReferer);
}
