#include <gtest/gtest.h>

#include <string>

#include "http/ProxyAddress.h"

// The proxy setting as both clients read it.
TEST(ProxyAddress, Settings) {
  const struct {
    const char *setting;
    const char *host; // nullptr: no proxy
    int port;
    bool refused;
  } cases[] = {
      {"", nullptr, 0, false},
      {"   ", nullptr, 0, false},
      {"proxy.lan", "proxy.lan", 80, false},
      {"proxy.lan:3128", "proxy.lan", 3128, false},
      {"HTTP://proxy.lan:8080/", "proxy.lan", 8080, false},
      {"http://user:p@ss@proxy.lan:8080", "proxy.lan", 8080, false},
      {"[::1]:3128", "::1", 3128, false},
      {"[::1]", "::1", 80, false},
      {"fe80::1", "fe80::1", 80, false},
      {" 10.0.0.1:65535 ", "10.0.0.1", 65535, false},
      {"127.0.0.1:", nullptr, 0, true},
      {"127.0.0.1:abc", nullptr, 0, true},
      {"127.0.0.1:99999", nullptr, 0, true},
      {"127.0.0.1:0", nullptr, 0, true},
      {"127.0.0.1:-1", nullptr, 0, true},
      {"127.0.0.1:99999999999999999999", nullptr, 0, true},
      {":3128", nullptr, 0, true},
      {"[::1", nullptr, 0, true},
      {"[]:80", nullptr, 0, true},
      {"[::1]x", nullptr, 0, true},
      {"http://", nullptr, 0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.setting);
    const ParsedProxyAddress parsed = ParseProxyAddress(c.setting);
    EXPECT_EQ(!parsed.Problem.empty(), c.refused) << parsed.Problem;
    if (c.refused) {
      EXPECT_NE(parsed.Problem.find(std::string(c.setting).substr(0, 5)), std::string::npos);
    }
    ASSERT_EQ(parsed.Address.has_value(), c.host != nullptr);
    if (c.host) {
      EXPECT_EQ(parsed.Address->Host, c.host);
      EXPECT_EQ(parsed.Address->Port, c.port);
    }
  }
}
