#include <gmock/gmock.h>

#include "config/PortDevices.h"
#include "config/ServiceEndpoints.h"
#include "config/WindowPlacement.h"
#include "config/modRegistry.h"
#include "twins/MemoryRegistry.h"

namespace wattlark {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(PortDevices, FindThePathOfAPort) {
  MemoryRegistry registry;
  modRegistry store(registry);
  store.SaveAppSetting("", "PortDevices", "COM2", "/dev/my-receiver");
  store.SaveAppSetting("", "PortDevices", "com6", " /dev/other ");
  store.SaveAppSetting("", "PortDevices", "COM3", "");
  std::vector<SerialDevice> connected;
  int asked = 0;
  PortDevices devices(store, [&] {
    ++asked;
    return connected;
  });
  EXPECT_EQ(devices.Path(4), "/dev/ttyS3");
  EXPECT_EQ(asked, 0) << "the answer depends on no connected device";
  EXPECT_EQ(devices.Path(5), "");
  EXPECT_EQ(asked, 1);
  connected = {{"", "/dev/ttyUSB10"},
               {"/dev/serial/by-id/usb-Prolific_PL2303-if00-port0", "/dev/ttyUSB0"},
               {"", "/dev/ttyACM0"},
               {"", "/dev/ttyUSB2"},
               {"/dev/serial/by-id/usb-FTDI_FT232R_A600-if00-port0", "/dev/ttyUSB1"}};
  // Those with a lasting name come first; numbers within names count.
  using Row = std::pair<int, const char*>;
  for (const auto& [port, path] :
       {Row{1, "/dev/ttyS0"}, Row{2, "/dev/my-receiver"}, Row{3, "/dev/ttyS2"},
        Row{5, "/dev/serial/by-id/usb-FTDI_FT232R_A600-if00-port0"}, Row{6, "/dev/other"},
        Row{7, "/dev/ttyACM0"}, Row{8, "/dev/ttyUSB2"}, Row{9, "/dev/ttyUSB10"}, Row{10, ""},
        Row{0, ""}, Row{-32768, ""}, Row{32767, ""}}) {
    EXPECT_EQ(devices.Path(port), path) << port;
  }
  // A device for this run goes before the stored one of its port alone.
  devices.UseForThisRun(2, "/tmp/pty");
  EXPECT_EQ(devices.Path(2), "/tmp/pty");
  EXPECT_EQ(devices.Path(6), "/dev/other");
  devices.UseForThisRun(2, "");
  EXPECT_EQ(devices.Path(2), "/dev/my-receiver");
}

TEST(ServiceEndpoints, AreThePublishedAddressesUntilStored) {
  MemoryRegistry registry;
  modRegistry store(registry);
  ServiceEndpoints endpoints;
  endpoints.WebSiteURL = "http://left.over/";
  EXPECT_THAT(LoadServiceEndpoints(store, endpoints), IsEmpty());
  EXPECT_EQ(endpoints.ClientLoginURL, "https://www.google.com/accounts/ClientLogin");
  EXPECT_EQ(endpoints.SpreadsheetsFeedURL,
            "http://spreadsheets.google.com/feeds/spreadsheets/private/full");
  EXPECT_EQ(endpoints.TwitterUpdateURL, "https://twitter.com/statuses/update.xml");
  EXPECT_EQ(endpoints.PowerMeterFeedsURL, "https://www.google.com/powermeter/feeds");
  EXPECT_EQ(endpoints.VersionFileURL, "");
  EXPECT_EQ(endpoints.OnlineHelpURL, "");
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
              testing::HasSubstr("user name or password"));
}

// 1280 by 960 pixels.
const WindowPlacement kScreen{0, 0, 19200, 14400};
const WindowPlacement kPresent{150, 300, 4815, 6630, NormalWindow};

std::string Restored(const char* stored) {
  return WindowPlacementText(RestoredPlacement(stored, MaximizedWindow, kScreen, kPresent));
}

TEST(RestoredPlacement, LiesWithinReachAndStaysSmall) {
  using Row = std::pair<const char*, const char*>;
  for (const auto& [stored, restored] :
       {Row{"1200,900,4815,6630,0", "1200,900,4815,6630,0"},
        Row{" 1200 , 900 , 4800.5 , 6.6E3 , 1 ", "1200,900,4800.5,6600,1"},
        Row{"1200,900,0,0,0", "1200,900,4815,6630,0"},
        Row{"-1,300,4800,6600,0", "7200,300,4800,6600,0"},
        Row{"300,-1,4800,6600,2", "300,3900,4800,6600,2"},
        // Beyond the right or bottom edge, its far edge meets that of the screen.
        Row{"19200,200,4800,6600,0", "14400,200,4800,6600,0"},
        Row{"19185,200,4800,6600,0", "19185,200,4800,6600,0"},
        Row{"200,14400,4800,6600,0", "200,7800,4800,6600,0"},
        Row{"-120,-120,4800,6600,0", "-120,-120,4800,6600,0"},
        Row{"-4800,200,4800,6600,0", "0,200,4800,6600,0"},
        Row{"-4785,200,4800,6600,0", "-4785,200,4800,6600,0"},
        Row{"200,-9000,4800,6600,0", "200,0,4800,6600,0"},
        Row{"200,300,15,30,0", "200,300,3000,3000,0"},
        Row{"200,300,30000,6600,0", "200,300,19200,6600,0"},
        Row{"20000,15000,30000,30000,0", "0,0,19200,14400,0"}}) {
    EXPECT_EQ(Restored(stored), restored) << stored;
  }
  const WindowPlacement small{0, 0, 1500, 1200, NormalWindow};
  EXPECT_EQ(WindowPlacementText(RestoredPlacement("200,300,15,0,0", 0, kScreen, small)),
            "200,300,1500,1200,0");
}

TEST(RestoredPlacement, FallsBackForAMalformedText) {
  for (const char* stored :
       {"", "a,b", ",,,,", "1200,900,4815,6630", "1200,900,4815,6630,0,0", "1200,900,4815,6630,",
        "1200,900,4815,6630,normal", "1200,900,4815,6630,0.5", "1200,900,4815,6630,3",
        "1200,900,4815,6630,-1", "nan,900,4815,6630,0", "1200,inf,4815,6630,0",
        "1200,900,1e400,6630,0", "1200,900,1e30,6630,0", "1200,900,4815,-6630,0",
        "-1e30,900,4815,6630,0", "1200,1e30,4815,6630,0"}) {
    EXPECT_EQ(Restored(stored), "7192.5,3885,4815,6630,2") << stored;
  }
}

TEST(SavedPlacement, KeepsTheBoundsOfTheNormalState) {
  using Row = std::tuple<const char*, int, const char*>;
  for (const auto& [stored, state, saved] :
       {Row{"1200,900,4815,6630,2", NormalWindow, "150,300,4815,6630,0"},
        Row{"1200,900,4800,6600,0", MinimizedWindow, "1200,900,4800,6600,1"},
        Row{"1200,900,4800,6600,1", MaximizedWindow, "1200,900,4800,6600,2"},
        Row{"", MinimizedWindow, "0,0,0,0,1"}, Row{"a,b", MaximizedWindow, "0,0,0,0,2"},
        Row{"1,2,1e300,4,0", MaximizedWindow, "0,0,0,0,2"}}) {
    WindowPlacement present = kPresent;
    present.state = state;
    EXPECT_EQ(WindowPlacementText(SavedPlacement(stored, present)), saved);
  }
}

}  // namespace
}  // namespace wattlark
