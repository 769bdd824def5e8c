#include "config/ServiceEndpoints.h"
#include "config/modRegistry.h"
#include "twins/Matchers.h"
#include "twins/MemoryRegistry.h"

namespace wattlark {
namespace {

TEST(ServiceEndpoints, AreThePublishedAddressesUntilStored) {
  MemoryRegistry registry;
  modRegistry store(registry);
  ServiceEndpoints endpoints;
  endpoints.WebSiteURL = "http://left.over/";
  EXPECT_THAT(LoadServiceEndpoints(store, endpoints), IsEmpty());
  EXPECT_EQ(endpoints.PowerMeterFeedsURL, "https://www.google.com/powermeter/feeds");
  EXPECT_EQ(endpoints.WebSiteURL, "");

  store.SaveAppSetting("", "ServiceEndpoints", "TwitterUpdateURL", "http://127.0.0.1:8080/update");
  store.SaveAppSetting("", "ServiceEndpoints", "WebSiteURL", "HTTPS://[::1]/");
  EXPECT_THAT(LoadServiceEndpoints(store, endpoints), IsEmpty());
  EXPECT_EQ(endpoints.TwitterUpdateURL, "http://127.0.0.1:8080/update");
  EXPECT_EQ(endpoints.WebSiteURL, "HTTPS://[::1]/");
  ASSERT_NE(FindServiceEndpoint("versionfileurl"), nullptr);
  EXPECT_STREQ(FindServiceEndpoint("versionfileurl")->name, "VersionFileURL");
  EXPECT_EQ(FindServiceEndpoint("VersionFile"), nullptr);

  store.SaveAppSetting("", "ServiceEndpoints", "ClientLoginURL", "gopher://host/");
  EXPECT_THAT(LoadServiceEndpoints(store, endpoints),
              ElementsAre("The stored address \"ClientLoginURL\" is not used: The address must "
                          "begin with http:// or https://."));
  EXPECT_EQ(endpoints.ClientLoginURL, ServiceEndpoints().ClientLoginURL);
}

TEST(ServiceEndpoints, AreNothingButWebAddresses) {
  for (const char* address :
       {"http://host", "https://host:8443/path?a=b#c", "http://h/user@host"}) {
    EXPECT_EQ(ServiceEndpointProblem(address), "") << address;
  }
  for (const char* address :
       {"ftp://host/", "file:///etc/passwd", "host/path", "http:/host", "http://", "https:///path",
        "http://host/a b", "http://host/\r\nX: y", "javascript:alert(1)", " http://host/"}) {
    EXPECT_NE(ServiceEndpointProblem(address), "") << address;
  }
  // A list of settings would show them.
  EXPECT_THAT(ServiceEndpointProblem("https://user:password@host/"),
              HasSubstr("user name or password"));
}

}  // namespace
}  // namespace wattlark
