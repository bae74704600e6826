#pragma once

#include <string>

// Where a lookup session sends its requests: the HTTP client in the program, a recorder in
// the tests. The arguments are those of the client's OpenURL: a first address (fetched only
// for its cookies when a second one follows), the address of the page, whether the
// collected cookies go with the request, a cookie header value, a form body (a POST when not
// empty) and the referer; then the User-Agent the dictionary asks for (empty: the client's
// own). Addresses are host and path without a scheme; text is Windows-1252 bytes.
class LookupRequestSink {
public:
  virtual ~LookupRequestSink() = default;
  virtual void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
                       const std::string &Cookie, const std::string &Post,
                       const std::string &sReferer, const std::string &UserAgent) = 0;
};
