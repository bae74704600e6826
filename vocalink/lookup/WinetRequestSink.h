#pragma once

#include <functional>
#include <string>

#include "lookup/LookupRequestSink.h"

class clsWinet;
struct clsWebPageOptions;

// The window's requests go to the HTTP client, each with the User-Agent of the dictionary
// selected when it is sent (some sites refuse the client's own); the user's UserAgent setting
// in the client's configuration still wins.
class WinetRequestSink final : public LookupRequestSink {
public:
  using DictionarySource = std::function<const clsWebPageOptions *()>;

  explicit WinetRequestSink(clsWinet &client) : m_client(client) {}
  // Where the selected dictionary is read from (the main window); without one the client's
  // default User-Agent goes with every request.
  void SetDictionarySource(DictionarySource source) { m_dictionary = std::move(source); }

  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post,
               const std::string &sReferer) override;

private:
  clsWinet &m_client;
  DictionarySource m_dictionary;
};
