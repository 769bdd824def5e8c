#include "WebLoggerTest.h"
#include "publish/TwitterLogger.h"
#include "twins/Matchers.h"

namespace wattlark {
namespace {

const char* const kPosted = "<status><created_at>now</created_at></status>";
const char* const kRefused = "<error>Could not authenticate you.</error>";

struct TwitterLoggerTest : WebLoggerTest {
  TwitterLoggerTest() {
    settings.TwitterUsername = "name";
    settings.TwitterPassword = "pass";
    meter.SetName("Kitchen");
  }
  void Read(double watts) { meter.AddReading(120, 1, watts, At("2026-11-16T20:09:00"), 1000); }
  PublishResult Post(bool quiet = true, const std::string& text = "status text") {
    return logger.PostTwitterStatus(
        timestamp, [this] { return subject; }, text, quiet);
  }
  std::string Text(const std::string& messageTemplate) const {
    return TwitterMessageText(messageTemplate, meter, region, timestamp);
  }

  clsKillAWatt meter;
  const clsKillAWatt* subject = &meter;
  TwitterLogger logger{{settings, endpoints, region, runner, prompts}};
};

TEST_F(TwitterLoggerTest, PostsTheSubstitutedTemplate) {
  Read(450);
  meter.Statistics().SetUsage(Today, 3200);
  meter.Statistics().SetUsage(Yesterday, 9876);
  http.answers = {{kPosted}};
  EXPECT_EQ(Post(false, "Using %W, %D so far today, %Y yesterday.").text,
            "Twitter: Status updated 11/16/2026 8:10:00 PM");
  EXPECT_THAT(http.requests,
              ElementsAre(ScriptedHttp::Request{
                  "https://name:pass@twitter.com/statuses/update.xml", "POST",
                  "status=Using 450.0 W, 3.200 kWh so far today, 9.876 kWh yesterday.",
                  "Content-Type: application/x-www-form-URLencoded"}));
}

TEST_F(TwitterLoggerTest, ReplacesEveryCodeAndEncodesWhatAFormReaderWouldMistake) {
  EXPECT_EQ(Text("%W, peak %P"), "--- W, peak --- W");
  Read(1500);
  meter.Statistics().SetUsage(Yesterday, NoValue);
  using Row = std::pair<const char*, const char*>;
  for (const auto& [messageTemplate, text] :
       {Row{"%T %P", "11/16/2026 8:10:00 PM 1.5000 kW"}, Row{"%Y/%D", "--- Wh/0.00 Wh"},
        Row{"%N%N", "KitchenKitchen"}, Row{"%w %X % %%W", "%w %X % %1.5000 kW"}}) {
    EXPECT_EQ(Text(messageTemplate), text);
  }
  meter.SetName("%T %W %N");
  EXPECT_EQ(Text("%N"), "%T %W %N") << "codes in a later replacement";
  EXPECT_EQ(TwitterBody("ü; /?#'\"<> 100 % & 1+1=2\n\x7F"),
            "status=ü; /?#'\"<> 100 %25 %26 1%2B1%3D2%0A%7F");
  EXPECT_EQ(TwitterAddress("http://127.0.0.1:81/x?a=http://b/", "me@home", "p:w/"),
            "http://me@home:p:w%2F@127.0.0.1:81/x?a=http://b/");
}

TEST_F(TwitterLoggerTest, TellsHowAPostFailedAndNothingOfMissingCredentials) {
  http.answers = {{"<html>500</html>"}, {kRefused}};
  EXPECT_EQ(Post().text, "Twitter: Invalid or no response");
  EXPECT_EQ(Post().text, "Twitter: Bad username or password");
  EXPECT_THAT(prompts.signIns, IsEmpty());
  settings.TwitterPassword.clear();
  EXPECT_EQ(Post(true).text, "");
  EXPECT_THAT(prompts.signIns, IsEmpty());
  EXPECT_EQ(Post(false).text, "");
  EXPECT_THAT(prompts.signIns,
              ElementsAre(ScriptedPrompts::SignInAsked{"Twitter Login", "name", ""}));
  EXPECT_EQ(http.requests.size(), 2U) << "those that failed";
  EXPECT_EQ(settings.TwitterUsername, "name");
}

TEST_F(TwitterLoggerTest, AsksAgainUntilTheCredentialsAreTaken) {
  settings.TwitterUsername.clear();
  prompts.credentials = {{{"a", "wrong"}}, {{"b", "wrong too"}}, {{"b", "right"}}};
  http.answers = {{kRefused}, {kRefused}, {kPosted}};
  Read(1);
  pump.onRound = [this](int round) { meter.SetName("after round " + std::to_string(round)); };
  EXPECT_TRUE(Post(false, "%N").success);
  ASSERT_EQ(http.requests.size(), 3U);
  EXPECT_EQ(http.requests[0].url, "https://a:wrong@twitter.com/statuses/update.xml");
  EXPECT_EQ(http.requests[2].url, "https://b:right@twitter.com/statuses/update.xml");
  // The message is made anew for every attempt.
  EXPECT_EQ(http.requests[0].body, "status=Kitchen");
  EXPECT_EQ(http.requests[2].body, "status=after round 2");
  EXPECT_EQ(settings.TwitterUsername, "b");
  EXPECT_EQ(settings.TwitterPassword, "right");
  // Until a prompt is cancelled, or the meter is gone.
  prompts.credentials = {{{"name", "other"}}, std::nullopt, {{"name", "third"}}};
  http.answers = {{kRefused}, {kRefused}, {kRefused}};
  EXPECT_EQ(Post(false).text, "Twitter: Bad username or password");
  EXPECT_EQ(settings.TwitterPassword, "other");
  pump.onRound = [this](int) { subject = nullptr; };
  EXPECT_EQ(Post(false).text, "Twitter: There is no meter to tell of");
  EXPECT_EQ(http.requests.size(), 6U);
}

}  // namespace
}  // namespace wattlark
