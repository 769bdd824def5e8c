#include "config/modRegistry.h"
#include "twins/Matchers.h"
#include "twins/MemoryRegistry.h"
#include "twins/RecordingDesktop.h"
#include "twins/ScriptedHttp.h"
#include "twins/ScriptedPrompts.h"
#include "update/ReleaseVersion.h"
#include "update/SoftwareUpdate.h"
#include "update/VersionFile.h"

namespace wattlark {
namespace {

constexpr const char* kAddress = "http://maker.example/version.txt";
constexpr const char* kDownload = "https://maker.example/setup.exe";

std::string File(const std::string& version, const std::string& notes = "") {
  return version + "\r\n27 August 2010\r\n" + kDownload + "\r\n" + notes;
}

struct SoftwareUpdateTest : testing::Test {
  SoftwareUpdateTest() { settings.AutoUpdate = true; }

  std::string Skipped() const {
    return store.GetAppSetting("", "Settings", "SkipVersion", "(none)");
  }
  /// A check of a server that answers by script; whether a download was chosen.
  bool Check(const std::vector<ScriptedAnswer>& answers, bool showUpToDate = false) {
    http.answers.assign(answers.begin(), answers.end());
    update.Find(kAddress, false, showUpToDate);
    return update.Tell();
  }
  bool Check(const std::string& file, bool showUpToDate = false) {
    return Check(std::vector<ScriptedAnswer>{{file}}, showUpToDate);
  }
  bool IsSilent() const { return prompts.offers.empty() && prompts.asked.empty(); }

  ScriptedHttp http;
  ScriptedPump pump{{&http}};
  MemoryRegistry registry;
  modRegistry store{registry};
  AppSettings settings;
  ScriptedPrompts prompts;
  RecordingDesktop desktop;
  std::vector<std::string> progress;
  SoftwareUpdate update{{http, pump, store, settings, prompts, desktop,
                         [this](const std::string& text) { progress.push_back(text); }},
                        "2.0"};
};

TEST_F(SoftwareUpdateTest, OffersANewerVersionWithItsNotes) {
  const std::string file = File("2.1", "http://maker.example/notes.txt");
  EXPECT_FALSE(Check({{file}, {"- Faster\r\n"}}));
  EXPECT_THAT(http.requests,
              ElementsAre(ScriptedHttp::Request{kAddress, "GET", "", ""},
                          ScriptedHttp::Request{"http://maker.example/notes.txt", "GET", "", ""}));
  EXPECT_THAT(prompts.offers,
              ElementsAre(FieldsAre("A new version of Wattlark is available!",
                                    "Wattlark 2.1 is now available - you have 2.0. Would you like "
                                    "to download the new version now?",
                                    "- Faster\r\n", "2.1", kDownload)));
  EXPECT_EQ(Skipped(), "(none)");
  EXPECT_THAT(progress, IsEmpty()) << "nobody asked for the check";
  // Without notes that cannot be had.
  for (const ScriptedAnswer& notes : {ScriptedAnswer{"<h1>Not Found</h1>"},
                                      ScriptedAnswer{"half", HttpTimedOut, "", HttpState::Error},
                                      ScriptedAnswer{std::string(LongestResponse + 1, 'x')}}) {
    Check({{file}, notes});
    EXPECT_EQ(prompts.offers.back().releaseNotes, "");
  }
  EXPECT_EQ(prompts.offers.size(), 4U);
}

TEST_F(SoftwareUpdateTest, DownloadOpensTheAddressAndEndsTheProgramOnceThatWorked) {
  prompts.updateAnswers = {UpdateAnswer::Download, UpdateAnswer::Download};
  EXPECT_TRUE(Check(File("2.1")));
  EXPECT_THAT(desktop.addresses, ElementsAre(kDownload));
  desktop.opensAddresses = false;
  EXPECT_FALSE(Check(File("2.1")));
  ASSERT_EQ(prompts.asked.size(), 1U);
  EXPECT_THAT(prompts.asked[0].text, HasSubstr(kDownload));
}

TEST_F(SoftwareUpdateTest, ASkippedVersionStaysSkippedUntilANewerOneOrTheProgramOvertakesIt) {
  prompts.updateAnswers = {UpdateAnswer::SkipThisVersion};
  Check(File("2.1"));
  EXPECT_EQ(Skipped(), "2.1");
  prompts.offers.clear();
  Check(File("2.1"));
  Check(File("2.1b9"));
  EXPECT_THAT(prompts.offers, IsEmpty());
  Check(File("2.1.1"));
  Check(File("2.2"));
  EXPECT_EQ(prompts.offers.size(), 2U);
  EXPECT_EQ(Skipped(), "2.1");

  store.SaveAppSetting("", "Settings", "SkipVersion", "1.9");
  Check("no release information");
  EXPECT_EQ(Skipped(), "1.9");
  Check(File("2.0"));
  EXPECT_EQ(Skipped(), "(none)");
}

TEST_F(SoftwareUpdateTest, SaysThatItIsUpToDateOnlyWhenAsked) {
  Check(File("2.0"));
  Check(File("2.0b5"));
  EXPECT_TRUE(IsSilent());
  http.answers = {{File("2.0"), 0, "", HttpState::ResponseCompleted, {HttpState::Connecting}}};
  update.Find(kAddress, false, true);
  update.Tell();
  EXPECT_THAT(prompts.asked,
              ElementsAre(FieldsAre("Wattlark 2.0 is currently the newest version available",
                                    "You're up to date!", _, _, _)));
  EXPECT_THAT(progress, ElementsAre("Software Update: Connecting...", ""));
  EXPECT_FALSE(update.HasNews()) << "told once";
}

TEST_F(SoftwareUpdateTest, FailuresAreSilentEvenWhenAsked) {
  const ScriptedAnswer answers[] = {{"garbage"},
                                    {std::string(LongestResponse + 1, '2')},
                                    {File("2.1"), 3, "Host not found", HttpState::Error}};
  for (const ScriptedAnswer& answer : answers) Check({answer}, true);
  pump.isEnding = true;
  Check(File("2.1"), true);
  EXPECT_TRUE(IsSilent());
  EXPECT_EQ(http.cancellations, 1);
}

TEST_F(SoftwareUpdateTest, ATimeOutAsksWhetherToStop) {
  const ScriptedAnswer timeOut{"", HttpTimedOut, "No answer", HttpState::Error};
  settings.AutoUpdate = false;
  Check({timeOut}, true);
  EXPECT_THAT(prompts.asked,
              ElementsAre(FieldsAre("Unable to contact version control server. Would you like to "
                                    "stop checking for updates?",
                                    _, _, PromptButtons::YesNo, PromptAnswer::No)));
  EXPECT_TRUE(settings.AutoUpdate);
  prompts.answers = {PromptAnswer::Yes};
  Check({timeOut});
  EXPECT_FALSE(settings.AutoUpdate);
  // From now on nothing is told that nobody asked for.
  Check({timeOut});
  Check(File("2.1"));
  EXPECT_EQ(prompts.asked.size(), 2U);
  EXPECT_THAT(prompts.offers, IsEmpty());
  Check(File("2.1"), true);
  EXPECT_EQ(prompts.offers.size(), 1U);
}

TEST_F(SoftwareUpdateTest, WithoutAnAddressOnlyTheUserWhoAskedIsTold) {
  for (const bool isAskedFor : {false, true}) {
    update.Find("", false, isAskedFor);
    EXPECT_FALSE(update.Tell());
    ASSERT_EQ(prompts.asked.size(), isAskedFor ? 1U : 0U);
  }
  EXPECT_EQ(prompts.asked[0].text, "No address is configured.");
  EXPECT_THAT(http.requests, IsEmpty());
}

TEST_F(SoftwareUpdateTest, AskingDuringACheckJoinsIt) {
  pump.onRound = [this](int) { update.Find(kAddress, false, true); };
  Check(File("2.0"));
  EXPECT_EQ(http.requests.size(), 1U);
  EXPECT_EQ(prompts.asked.size(), 1U);
}

constexpr const char* kNotes = "http://maker.example/notes.txt";

TEST(VersionFileTest, ReadsTheLines) {
  const ReleaseInfo whole{"2.1", "27 August 2010", kDownload, kNotes};
  const std::string lines = File("2.1", kNotes);
  EXPECT_EQ(ReadVersionFile(lines), whole);
  EXPECT_EQ(ReadVersionFile("\xEF\xBB\xBF" + lines), whole);
  EXPECT_EQ(ReadVersionFile(std::string("  2.1 \n 27 August 2010\n ") + kDownload + " \n" + kNotes),
            whole);
  ReleaseInfo noNotes = whole;
  noNotes.notesAddress.clear();
  EXPECT_EQ(ReadVersionFile(std::string("2.1\r\n27 August 2010\r\n") + kDownload), noNotes);
  for (const char* notes : {"", "file:///etc/passwd", "http://user:word@maker.example/"}) {
    EXPECT_EQ(ReadVersionFile(File("2.1", notes)), noNotes) << notes;
  }
}

TEST(VersionFileTest, RefusesWhatIsNoReleaseInformation) {
  const std::string download = kDownload;
  const std::string files[] = {
      "2.1\r\n27 August 2010",           "Wattlark 2.1\r\n27 August 2010\r\n" + download,
      "2.1\r\nNot Found\r\n" + download, "2.1\r\n404\r\n" + download,
      "2.1\r\n27 August 2010\r\n",       "2.1\r\n27 August 2010\r\nfile:///usr/bin/wattlark",
  };
  for (const std::string& file : files) EXPECT_EQ(ReadVersionFile(file), std::nullopt) << file;
}

// A version is newer than all of a lower place. Within 2.0: pre-releases by their numbers, then by
// stage (d, a, b, f); behind them the releases by their numbers. A stage is a letter at the fourth
// position or at the end.
TEST(ReleaseVersionTest, ComparesEveryPair) {
  using Row = std::tuple<const char*, int, bool>;  // version, place and whether it is a release
  const auto order = {Row{"", 0, true},          Row{"0.0", 0, true},
                      Row{"1.9b7", 1, false},    Row{"1.9", 2, true},
                      Row{"2.0d1", 3, false},    Row{"2.0a1", 4, false},
                      Row{"2.0b1", 5, false},    Row{"2.0f1", 6, false},
                      Row{"2.0d2", 7, false},    Row{"2.0.2a", 8, false},
                      Row{"2.0b2", 9, false},    Row{"2.0b02", 9, false},
                      Row{"2.0b10", 10, false},  Row{"2.0", 11, true},
                      Row{"2.0x", 11, true},     Row{"2.0.1", 12, true},
                      Row{"2.0.9", 13, true},    Row{"2.0.12", 14, true},
                      Row{"2.1b", 15, false},    Row{"2.1.1b", 16, false},
                      Row{"2.1beta", 15, false}, Row{"2.1.1f", 17, false},
                      Row{"2.1b999", 18, false}, Row{"2.1", 19, true},
                      Row{"2.1.1", 20, true},    Row{"3.0a1", 21, false},
                      Row{"3.0", 22, true},      Row{"9.9.99999999999999999999", 23, true}};
  for (const auto& [a, placeOfA, isRelease] : order) {
    for (const auto& [b, placeOfB, unused] : order) {
      const bool isNewer = placeOfA > placeOfB;
      EXPECT_EQ(IsNewerVersion(a, b, false), isNewer) << a << " after " << b;
      EXPECT_EQ(IsNewerVersion(a, b, true), isNewer && isRelease) << a << " after " << b;
    }
  }
}

TEST(ReleaseVersionTest, KnowsWhatIsAVersion) {
  for (const char* text : {"2.1", "2.0.12", "2.1.3f"}) EXPECT_TRUE(IsVersionText(text)) << text;
  for (const char* text : {"", "2", "2.", "12.0", "v2.1", "2,1", "2.x", "2.1_", "2.1 b3", "<html>",
                           "2.1\x01", "2.1234567890123456789012345678901"}) {
    EXPECT_FALSE(IsVersionText(text)) << text;
  }
}

}  // namespace
}  // namespace wattlark
