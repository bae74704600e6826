#include <gtest/gtest.h>

#include <string>

#include "http/HttpRequest.h"

TEST(ParseUrl, Targets) {
  const struct {
    const char *url;
    bool tls;
    const char *host;
    int port;
    const char *authority;
    const char *path;
  } cases[] = {
      {"www.example.com/a/b?x=1", false, "www.example.com", 80, "www.example.com", "/a/b?x=1"},
      {"http://www.example.com", false, "www.example.com", 80, "www.example.com", "/"},
      {"HTTP://Example.com/x#frag", false, "Example.com", 80, "Example.com", "/x"},
      {"host:8080/path", false, "host", 8080, "host:8080", "/path"},
      {"https://secure.example.com/q", true, "secure.example.com", 443, "secure.example.com", "/q"},
      {"https://127.0.0.1:8443/", true, "127.0.0.1", 8443, "127.0.0.1:8443", "/"},
      {"example.com?w=1", false, "example.com", 80, "example.com", "/?w=1"},
      {"http://[::1]:81/v6", false, "::1", 81, "[::1]:81", "/v6"},
      {"http://user:secret@example.com/p", false, "example.com", 80, "example.com", "/p"},
      {"  example.com/trimmed ", false, "example.com", 80, "example.com", "/trimmed"},
  };
  for (const auto &c : cases) {
    const auto parsed = HttpRequest::parseUrl(c.url);
    ASSERT_TRUE(parsed.target.has_value()) << c.url << ": " << parsed.error;
    const auto &t = *parsed.target;
    EXPECT_EQ(t.tls, c.tls) << c.url;
    EXPECT_EQ(t.host, c.host) << c.url;
    EXPECT_EQ(t.port, c.port) << c.url;
    EXPECT_EQ(t.authority, c.authority) << c.url;
    EXPECT_EQ(t.path, c.path) << c.url;
  }
  for (const char *bad : {"ftp://example.com/file", "", "http:///nohost", "host:0/x", "host:99999/",
                          "host:8o/x", "[::1/x"})
    EXPECT_FALSE(HttpRequest::parseUrl(bad).target.has_value()) << bad;
  EXPECT_EQ(HttpRequest::parseUrl("host:8080/p").target->absolute(), "http://host:8080/p");
}

TEST(BuildRequest, GetWithEveryOptionalLine) {
  HttpRequest::RequestFields f;
  f.target = "/a?w=1";
  f.host = "www.example.com";
  f.keepAlive = true;
  f.sendCookie = true;
  f.cookie = "a=1; b=2";
  f.referer = "http://www.example.com/";
  f.userName = "Aladdin";
  f.password = "open sesame";
  f.proxyUserName = "p";
  f.proxyPassword = "q";
  EXPECT_EQ(HttpRequest::buildRequest(f), "GET /a?w=1 HTTP/1.1\r\n"
                                          "Host: www.example.com\r\n"
                                          "Connection: Keep-Alive\r\n"
                                          "Cookie: a=1; b=2\r\n"
                                          "Referer: http://www.example.com/\r\n"
                                          "Accept: */*\r\n"
                                          "Accept-Encoding: gzip, deflate\r\n"
                                          "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n"
                                          "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
                                          "Proxy-Authorization: Basic cDpx\r\n"
                                          "\r\n");
}

TEST(BuildRequest, PostAndOutsideTextThatTriesToAddLines) {
  HttpRequest::RequestFields f;
  f.post = true;
  f.target = "/buscar x\r\nEvil: 1";
  f.host = "h";
  f.referer = "r\r\nX-Injected: 1";
  f.body = "w=caf%E9";
  EXPECT_EQ(HttpRequest::buildRequest(f), "POST /buscar%20x%0D%0AEvil:%201 HTTP/1.1\r\n"
                                          "Content-Type: application/x-www-form-urlencoded\r\n"
                                          "Content-Length: 8\r\n"
                                          "Host: h\r\n"
                                          "Connection: close\r\n"
                                          "Referer: rX-Injected: 1\r\n"
                                          "Accept: */*\r\n"
                                          "Accept-Encoding: gzip, deflate\r\n"
                                          "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n"
                                          "\r\n"
                                          "w=caf%E9");
}

TEST(BuildRequest, UserAgentLine) {
  const struct {
    const char *name;
    const char *given;
    const char *line;
  } cases[] = {
      {"none given: the client's own", "", "User-Agent: Mozilla/4.0 (compatible; Vocalink)\r\n"},
      {"a browser's", "Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0",
       "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0\r\n"},
      {"line breaks add no header", "Agent\r\nX-Injected: 1", "User-Agent: AgentX-Injected: 1\r\n"},
  };
  for (const auto &c : cases) {
    HttpRequest::RequestFields f;
    f.target = "/";
    f.host = "h";
    f.userAgent = c.given;
    const std::string request = HttpRequest::buildRequest(f);
    EXPECT_NE(request.find(std::string("\r\nAccept-Encoding: gzip, deflate\r\n") + c.line + "\r\n"),
              std::string::npos)
        << c.name << ": " << request;
  }
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char *, const char *> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto &[in, out] : vectors)
    EXPECT_EQ(HttpRequest::base64(in), out) << in;
}

TEST(CookieDate, VoxTemplateGetsEightDigits) {
  EXPECT_EQ(HttpRequest::applyCookieDate("dcom=f1; vis_YYYYMMDD=1", 2026, 3, 7),
            "dcom=f1; vis_20260307=1");
  EXPECT_EQ(HttpRequest::applyCookieDate("d=DD/MM/YYYY; yyyy=mm", 1999, 12, 31),
            "d=31/12/1999; yyyy=mm");
}

TEST(AuthorizationMessage, ByStatusAndScheme) {
  EXPECT_EQ(HttpRequest::authorizationMessage(
                401, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"),
            "You must provide user name and password to retrieve the resource by that URL.");
  EXPECT_EQ(HttpRequest::authorizationMessage(
                407, "HTTP/1.1 407 Proxy\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"),
            "You must provide user name and password for the proxy authorization.");
  EXPECT_EQ(HttpRequest::authorizationMessage(
                401, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"x\"\r\n"),
            "This resource requires a Digital Authentication Scheme for the user authorization.\n"
            "Sorry, this application does support only for Basic Authentication Scheme.");
  EXPECT_EQ(HttpRequest::authorizationMessage(407, "HTTP/1.1 407 Proxy\r\n"),
            "The proxy server requires the user authorization using a Digital Authentication "
            "Scheme.\nSorry, this application does support only for Basic Authentication Scheme.");
  EXPECT_FALSE(HttpRequest::authorizationMessage(200, "HTTP/1.1 200 OK\r\n").has_value());
}

TEST(Redirects, Statuses) {
  for (int s : {300, 301, 302, 303, 307, 308})
    EXPECT_TRUE(HttpRequest::isRedirect(s)) << s;
  for (int s : {200, 304, 305, 401})
    EXPECT_FALSE(HttpRequest::isRedirect(s)) << s;
}
