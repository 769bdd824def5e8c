#include <gtest/gtest.h>

#include "platform/qt/WebAddress.h"

namespace wattlark {
namespace {

struct Case {
  const char* address;
  const char* url;          ///< null when the address is not valid
  const char* credentials;  ///< user name, colon, password
};

TEST(WebAddress, TakesCredentialsFromTheAuthorityPart) {
  const Case cases[] = {
      {"http://host/path?a=b", "http://host/path?a=b", ""},
      {"https://host", "https://host", ""},
      {"https://user:pass@host/path", "https://host/path", "user:pass"},
      {"https://user:pass@127.0.0.1:8443/p", "https://127.0.0.1:8443/p", "user:pass"},
      {"https://me@home.org:p@ss@host/p", "https://host/p", "me@home.org:p@ss"},
      {"https://user:%41@host/p", "https://host/p", "user:%41"},
      {"https://user:a:b@host/p", "https://host/p", "user:a:b"},
      {"https://user:pä ss@host/p", "https://host/p", "user:pä ss"},
      // A password may hold what ends an authority part.
      {"https://user:p/w?x#y@host/p", "https://host/p", "user:p/w?x#y"},
      {"https://user:/@host:81/p", "https://host:81/p", "user:/"},
      {"https://user:p/x@y@host/p", "https://host/p", "user:p/x@y"},
      {"https://me@home.org:p@s/w@host:81/p", "https://host:81/p", "me@home.org:p@s/w"},
      {"https://me@home.org:12/34@host/p", "https://host/p", "me@home.org:12/34"},
      {"https://localhost:18%2F05%3f%23%252F@host/p", "https://host/p", "localhost:18/05?#%2F"},
      {"https://me:pass@host/p?to=me@home.org", "https://host/p?to=me@home.org", "me:pass"},
      {"https://me@host/p", "https://host/p", "me"},
      // Without credentials an "@" elsewhere means nothing.
      {"http://host/feeds/me@home.org/full", "http://host/feeds/me@home.org/full", ""},
      {"http://127.0.0.1:8080/me@home.org", "http://127.0.0.1:8080/me@home.org", ""},
      {"http://[::1]:8080/x", "http://[::1]:8080/x", ""},
      {"http://host/a b", "http://host/a%20b", ""},
      {"", nullptr, nullptr},
      {"host/path", nullptr, nullptr},
      {"http://", nullptr, nullptr},
      {"http:///path", nullptr, nullptr},
      {"http://ho st/", nullptr, nullptr},
      {"http://host:99999/", nullptr, nullptr},
      {"ftp://host/", nullptr, nullptr},
      {"file:///etc/passwd", nullptr, nullptr},
      {"file://http://host/", nullptr, nullptr},
      {"https://user:pass@/path", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto address = ParseWebAddress(c.address);
    ASSERT_EQ(address.has_value(), c.url != nullptr) << c.address;
    if (!address) continue;
    EXPECT_EQ(address->url.toString(QUrl::FullyEncoded).toStdString(), c.url);
    const std::string credentials = c.credentials;
    EXPECT_EQ(address->authorization.toStdString(),
              credentials.empty()
                  ? ""
                  : "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString());
  }
}

}  // namespace
}  // namespace wattlark
