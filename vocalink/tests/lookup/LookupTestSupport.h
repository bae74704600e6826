#pragma once

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "lookup/LookupRequestSink.h"

// What a lookup window asked the HTTP client to do.
struct RecordedRequest {
  std::string url1, url2;
  bool sendCookie = false;
  std::string cookie, post, referer;
  std::string userAgent;
};

class RecordingSink final : public LookupRequestSink {
public:
  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
               const std::string &Cookie, const std::string &Post, const std::string &sReferer,
               const std::string &UserAgent) override {
    calls.push_back({strURL1, strURL2, SendCookie, Cookie, Post, sReferer, UserAgent});
  }
  std::vector<RecordedRequest> calls;
};

// The catalogue compiled into the program.
const CatalogueData &ShippedCatalogue();

// A catalogue of the given languages (name, key by position) and records, with its indexes.
CatalogueData MakeCatalogue(const std::vector<std::pair<std::string, std::string>> &languages,
                            const std::vector<clsWebPageOptions> &records);
