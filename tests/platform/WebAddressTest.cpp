#include <gtest/gtest.h>

#include "platform/qt/WebAddress.h"

namespace wattlark {
namespace {

TEST(WebAddress, TakesCredentialsFromTheAuthorityPart) {
  struct Case {
    const char *address, *url;
    const char* credentials;  ///< user name, colon, password
  };
  const Case cases[] = {
      {"http://host/path?a=b", "http://host/path?a=b", ""},
      {"https://user:pass@127.0.0.1:8443/p", "https://127.0.0.1:8443/p", "user:pass"},
      {"https://user:pä ss@host/p", "https://host/p", "user:pä ss"},
      // A password may hold what ends an authority part.
      {"https://user:p/w?x#y@host/p", "https://host/p", "user:p/w?x#y"},
      {"https://me@home.org:12/34@host/p", "https://host/p", "me@home.org:12/34"},
      {"https://localhost:18%2F05%3f%23%252F@host/p", "https://host/p", "localhost:18/05?#%2F"},
      {"https://me@host/p", "https://host/p", "me"},
      // Without credentials an "@" elsewhere means nothing.
      {"http://host/feeds/me@home.org/full", "http://host/feeds/me@home.org/full", ""},
      {"http://host/a b", "http://host/a%20b", ""}};
  for (const Case& c : cases) {
    const auto address = ParseWebAddress(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(address->url.toString(QUrl::FullyEncoded).toStdString(), c.url);
    const QByteArray expected = "Basic " + QByteArray(c.credentials).toBase64();
    EXPECT_EQ(address->authorization.toStdString(),
              *c.credentials == 0 ? "" : expected.toStdString());
  }
  for (const char* invalid :
       {"", "host/path", "http://", "http:///path", "http://ho st/", "http://host:99999/",
        "ftp://host/", "file:///etc/passwd", "file://http://host/", "https://user:pass@/path"}) {
    EXPECT_FALSE(ParseWebAddress(invalid)) << invalid;
  }
}

}  // namespace
}  // namespace wattlark
