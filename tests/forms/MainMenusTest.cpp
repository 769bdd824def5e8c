#include <QDialog>
#include <QMenuBar>

#include "MainWindowFixture.h"
#include "app/WebPublishers.h"
#include "twins/ScriptedHttp.h"

namespace wattlark {
namespace {

using testing::ElementsAre;

// "-" is a separator; the first text is the menu's own.
std::vector<std::string> Captions(const QMenu& menu) {
  std::vector<std::string> captions{menu.title().toStdString()};
  for (const QAction* action : menu.actions()) {
    captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return captions;
}

TEST_F(MainWindowTest, MenusHaveTheirCaptions) {
  Start();
  std::vector<std::vector<std::string>> bar;
  for (const QAction* action : window->menuBar()->actions())
    bar.push_back(Captions(*action->menu()));
  EXPECT_THAT(
      bar,
      ElementsAre(
          ElementsAre(
              "&File", "Write Current Loads to the CSV Log File", "Post Current Loads to Pachube",
              "Post Current Loads to GoogleDoc Spreadsheet", "Post Total Load to Google PowerMeter",
              "Tweet My Current Stats", "-", "&Close", "E&xit"),
          ElementsAre("&Edit", "Cu&t", "&Copy", "&Paste"),
          ElementsAre("&View", "&Current Conditions", "&Graph of Recent Values", "&Total Usage",
                      "&Last Kill-A-Watt Packet", "-", "&Always on Top"),
          ElementsAre("&Tools", "&Add a Kill-A-Watt Meter...", "&Edit Kill-A-Watt Properties...",
                      "&Remove Selected Kill-A-Watt...", "-", "Reset Selected Kill-A-Watt &Data...",
                      "-", "&Calibrate Selected Kill-A-Watt...",
                      "Reset Kill-A-Watt Calibration to De&fault...", "-", "&Options..."),
          ElementsAre("&Help", "Wattlark Help (online)...", "Fennick Labs Website...", "-",
                      "Check for Wattlark Updates...", "-", "About Wattlark...")));
  EXPECT_THAT(
      Captions(window->TrayMenu()),
      ElementsAre("SysTray", "&Show Main Window...", "&Options...", "-",
                  "Write Current Loads to the CSV Log File", "Post Current Loads to Pachube",
                  "Post Current Loads to GoogleDoc Spreadsheet",
                  "Post Total Load to Google PowerMeter", "Tweet My Current Stats", "-",
                  "Wattlark Help (online)...", "About Wattlark...", "-", "E&xit"));
}

struct EnabledCase {
  const char* name;
  bool portOpens;
  int meters;
  int tab;
  bool publish;
  bool pages;
  bool addMeter;
  bool meter;
};

struct MenuEnabling : MainWindowTest, testing::WithParamInterface<EnabledCase> {};

TEST_P(MenuEnabling, FollowsTheState) {
  const EnabledCase& state = GetParam();
  port.opens = state.portOpens;
  const auto nothing = [](bool) {};
  for (const auto feature :
       {&MenuActions::postToPachube, &MenuActions::postToGoogleDocs, &MenuActions::postToPowerMeter,
        &MenuActions::postToTwitter, &MenuActions::calibrate, &MenuActions::showOptions,
        &MenuActions::checkForUpdates}) {
    options.features.*feature = nothing;
  }
  Start(state.meters);
  Control<QTabBar>("tabKillAWatt").setCurrentIndex(state.tab);
  const auto expect = [this](const char* menu, std::initializer_list<int> items, bool enabled) {
    emit Control<QMenu>(menu).aboutToShow();
    for (const int item : items) {
      const QString name = menu + QString::number(item);
      EXPECT_EQ(Item(name).isEnabled(), enabled) << name.toStdString();
    }
  };
  expect("mnuFile", {0, 1, 2, 3, 4}, state.publish);
  expect("mnuFile", {6, 7}, true);
  expect("mnuEdit", {0, 1, 2}, true);
  expect("mnuView", {0, 1, 2, 3}, state.pages);
  expect("mnuView", {5}, true);
  expect("mnuTools", {0}, state.addMeter);
  expect("mnuTools", {1, 2, 4, 6, 7}, state.meter);
  expect("mnuTools", {9}, true);
  expect("mnuHelp", {0, 1, 3, 5}, true);
  emit window->TrayMenu().aboutToShow();
  for (const int item : {3, 4, 5, 6, 7}) {
    EXPECT_EQ(Item("mnuSysTray" + QString::number(item)).isEnabled(), state.publish) << item;
  }
  for (const int item : {0, 1, 9, 10, 12}) {
    EXPECT_TRUE(Item("mnuSysTray" + QString::number(item)).isEnabled()) << item;
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuEnabling,
    testing::Values(EnabledCase{"NoPort", false, 2, 1, false, false, false, false},
                    EnabledCase{"NoMeters", true, 0, 0, false, false, true, false},
                    EnabledCase{"Total", true, 2, 0, true, true, true, false},
                    EnabledCase{"Meter", true, 2, 1, true, true, true, true}),
    [](const auto& state) { return state.param.name; });

TEST_F(MainWindowTest, AnItemWithoutItsFeatureIsDisabled) {
  Start(1);
  for (const char* name : {"mnuFile1", "mnuFile2", "mnuFile3", "mnuFile4", "mnuTools6", "mnuTools9",
                           "mnuHelp3", "mnuSysTray1", "mnuSysTray4", "mnuSysTray7"}) {
    EXPECT_FALSE(Item(name).isEnabled()) << name;
  }
}

TEST_F(MainWindowTest, AFeatureHearsWhichMenuItWasChosenIn) {
  std::vector<bool> fromTray;
  options.features.postToPachube = [&](bool tray) { fromTray.push_back(tray); };
  Start(1);
  Choose("mnuFile1");
  Choose("mnuSysTray4");
  EXPECT_THAT(fromTray, ElementsAre(false, true));
}

TEST_F(MainWindowTest, PublishingItemsReachTheirDestinations) {
  ScriptedHttp pachube;
  ScriptedHttp google;
  ScriptedHttp twitter;
  ScriptedPump pump{{&pachube, &google, &twitter}};
  ScriptedHttp versionAlert;
  const WebPorts ports{pachube,      google, twitter,
                       versionAlert, pump,   [](DateTime local) { return local; }};
  web = &ports;
  Put("Settings", "PachubeFeedURL", "http://feed");
  Put("Settings", "PowerMeterAuthInfo", "token=t&path=/p");
  Put("ServiceEndpoints", "PowerMeterFeedsURL", "http://meter");
  Put("ServiceEndpoints", "ClientLoginURL", "http://docs");
  Put("ServiceEndpoints", "TwitterUpdateURL", "http://tweet");
  for (const std::string service : {"Google", "Twitter"}) {
    Put("Settings", service + "Username", "me");
    Put("Settings", service + "Password", "pass");
  }
  Start(1);
  monitor->Profile().Total().Statistics().SetDemandRecent(Hour, std::vector<double>(60, 5));
  struct Case {
    const char* file;
    const char* tray;
    ScriptedHttp& client;
    const char* url;
    const char* error;
  };
  const Case cases[] = {
      {"mnuFile1", "mnuSysTray4", pachube, "http://feed?key=", "Pachube: Error Returned >> "},
      {"mnuFile2", "mnuSysTray5", google, "http://docs", "Google: Invalid response >> "},
      {"mnuFile3", "mnuSysTray6", google, "http://meter/p.d1", "Google: Error Returned - "},
      {"mnuFile4", "mnuSysTray7", twitter, "http://me:pass@tweet",
       "Twitter: Invalid or no response"}};
  for (const Case& c : cases) {
    prompts.asked.clear();
    Choose(c.file);
    ASSERT_FALSE(c.client.requests.empty()) << c.file;
    EXPECT_THAT(c.client.requests.back().url, testing::StartsWith(c.url));
    // The main window tells of an error in a box, the notification area opens none.
    ASSERT_EQ(prompts.asked.size(), 1U) << c.file;
    EXPECT_EQ(prompts.asked[0].text, c.error);
    const std::size_t before = c.client.requests.size();
    Choose(c.tray);
    EXPECT_EQ(c.client.requests.size(), before + 1) << c.tray;
    EXPECT_EQ(prompts.asked.size(), 1U) << c.tray;
  }
  relay.SendTo(nullptr);
  window.reset();
  monitor.reset();  // it hears of its clients to its end
}

// The wait could not end before the window that is open above it.
TEST_F(MainWindowTest, WhileAServerIsWaitedForNoWindowOpens) {
  ScriptedHttp client;
  ScriptedPump pump{{&client}};
  const WebPorts ports{client, client, client, client, pump, [](DateTime local) { return local; }};
  web = &ports;
  Put("Settings", "PachubeFeedURL", "http://feed");
  Start(1);
  pump.onRound = [this](int round) {
    if (round != 1) return;
    Choose("mnuTools0");
    Choose("mnuFile1");
    EXPECT_THAT(edited, testing::IsEmpty());
    EXPECT_THAT(prompts.asked, testing::IsEmpty());
    EXPECT_FALSE(monitor->Errors().IsEmpty());
  };
  Choose("mnuSysTray4");
  EXPECT_GT(pump.rounds, 0);
  QCoreApplication::processEvents();
  EXPECT_THAT(edited, testing::SizeIs(1));
  EXPECT_THAT(prompts.asked, testing::IsEmpty());
  relay.SendTo(nullptr);
  window.reset();
  monitor.reset();
}

// A desktop that shows the menu bar in its panel leaves it in reach.
TEST_F(MainWindowTest, WhileADialogWaitsTheMenusOpenNothing) {
  Start(1);
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  for (const char* name : {"mnuTools1", "mnuTools2", "mnuSysTray10", "mnuSysTray12"}) Choose(name);
  EXPECT_TRUE(edited.empty());
  EXPECT_TRUE(prompts.asked.empty());
  EXPECT_EQ(ends, 0);
  dialog.close();
  Choose("mnuTools1");
  EXPECT_EQ(edited.size(), 1U);
}

// A port can be lost while a menu is open.
TEST_F(MainWindowTest, AnItemThatIsNoLongerAllowedDoesNothing) {
  Start(1);
  port.Close();
  Choose("mnuTools1");
  EXPECT_TRUE(edited.empty());
  EXPECT_FALSE(Item("mnuTools1").isEnabled());
}

}  // namespace
}  // namespace wattlark
