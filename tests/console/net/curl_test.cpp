// The shared libcurl helpers: server addresses and password masking.
#include "console/net/curl.h"

#include <gtest/gtest.h>

namespace {

using korvane::net::maskSecret;
using korvane::net::serverUrl;

TEST(ServerUrl, BuildsAddressesAndRefusesBadOnes) {
  struct Case {
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"ftp", "127.0.0.1", 2121, "/pub/a.txt", "ftp://127.0.0.1:2121/pub/a.txt"},
      {"smtps", "mail.example.org", 465, "", "smtps://mail.example.org:465/"},
      {"ftp", "::1", 21, "/", "ftp://[::1]:21/"},        // IPv6 in brackets
      {"ftp", "[::1]", 21, "/", "ftp://[::1]:21/"},      // already bracketed
      {"ftp", "bad host", 21, "/", ""},                  // a blank is no host name
      {"ftp", "host", 70000, "/", ""},                   // no such port
  };
  for (const Case& c : cases)
    EXPECT_EQ(serverUrl(c.scheme, c.host, c.port, c.path), c.expected) << c.host << ":" << c.port;
}

TEST(MaskSecret, ReplacesEveryOccurrenceAndEnds) {
  EXPECT_EQ(maskSecret("530 user pw pw refused", "pw"), "530 user ******** ******** refused");
  EXPECT_EQ(maskSecret("no secret here", ""), "no secret here");
  // A password that the mask itself contains must not be masked for ever.
  EXPECT_EQ(maskSecret("-ERR * bad", "*"), "-ERR ******** bad");
}

}  // namespace
