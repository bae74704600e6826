#include <gtest/gtest.h>

#include <string>

#include "http/CWinInet_URL.h"
#include "http/HttpFunctions.h"

// The examples of RFC 3986 section 5.4 (base "http://a/b/c/d;p?q").
TEST(CombineUrl, Rfc3986Examples) {
  const char *base = "http://a/b/c/d;p?q";
  const struct {
    const char *reference;
    const char *result;
  } cases[] = {
      // 5.4.1 normal examples
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // 5.4.2 abnormal examples
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CWinInet_URL::CombineUrl(base, c.reference, CWinInet_URL::kNoEncode), c.result)
        << c.reference;
}

TEST(CombineUrl, RedirectsOfDictionarySites) {
  const char *base = "http://www.example.com/a/b.asp?w=x";
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, "c.asp"), "http://www.example.com/a/c.asp");
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, "/d/e.asp"), "http://www.example.com/d/e.asp");
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, "https://secure.example.com/x"),
            "https://secure.example.com/x");
  EXPECT_EQ(CWinInet_URL::CombineUrl("http://host:8080/a/b", "/x"), "http://host:8080/x");
  // Nothing is percent-encoded: the bytes come back as they went in.
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, "/buscar?p=a b&q=\xE9"),
            "http://www.example.com/buscar?p=a b&q=\xE9");
  EXPECT_EQ(CWinInet_URL::CombineUrl("", "/x"), "");
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, ""), "");
  // Addresses longer than the old 255 characters are fine; absurd ones fail.
  const std::string longPath = "/" + std::string(600, 'p');
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, longPath), "http://www.example.com" + longPath);
  EXPECT_EQ(CWinInet_URL::CombineUrl(base, "/" + std::string(CWinInet_URL::kMaxUrl, 'p')), "");
}

TEST(EncodeWord, Cases) {
  const struct {
    const char *name;
    std::string word;
    bool utf8;
    std::string encoded;
  } cases[] = {
      {"two words with i acute",
       "agua fr\xED"
       "a",
       false, "agua%20fr%EDa"},
      {"two words with i acute as UTF-8",
       "agua fr\xED"
       "a",
       true, "agua%20fr%C3%ADa"},
      {"punctuation is encoded", "a-b.c_d'e", false, "a%2Db%2Ec%5Fd%27e"},
      {"no plus sign for a blank", "a b+c", false, "a%20b%2Bc"},
      {"letters and digits stay", "AZaz09", true, "AZaz09"},
      {"two hex digits for a tab", "a\tb", false, "a%09b"},
      {"e acute", "\xE9", false, "%E9"},
      {"euro sign as code page byte", "\x80", false, "%80"},
      {"euro sign as UTF-8", "\x80", true, "%E2%82%AC"},
      {"oe ligature as UTF-8", "\x9C", true, "%C5%93"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(HttpFunctions::EncodeWord(c.word, c.utf8), c.encoded) << c.name;
}

TEST(EncodeWord, FromUtf8TextKeepsCharactersBeyondTheCodePage) {
  EXPECT_EQ(HttpFunctions::EncodeWordFromUtf8("\xCF\x88\xC3\xA9", true), "%CF%88%C3%A9");
  EXPECT_EQ(HttpFunctions::EncodeWordFromUtf8("\xCF\x88\xC3\xA9", false), "%3F%E9");
}
