/*
 * Runs the analytics and social SDK initialisers on real engines and compares the service calls
 * they make, recorded as events, with exact lists. The store belongs to the fixture while engines
 * are made per launch or per test, so what one launch stores decides what the next one reports.
 */
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/social_sdk.h"
#include "platform/store/store.h"
#include "services/fb_initializer.h"
#include "services/ga_initializer.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The calls recorded for one service, as "call" or "call:argument".
std::vector<std::string> Calls(const sltest::EventCapture& capture, const std::string& type) {
  // Events of other types are skipped. Arguments are added in the fixed order of the list below
  // and only where present, so a progression event reads "NewProgressionEvent:Level_007:Complete".
  std::vector<std::string> out;
  for (const auto& e : capture.events) {
    if (e.type != type) continue;
    std::string line = e.fields.at("call").get<std::string>();
    for (const char* arg : {"dimension", "eventId", "progression01", "status"})
      if (e.fields.contains(arg)) line += ":" + e.fields.at(arg).get<std::string>();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> LogLines(const sltest::LogCapture& capture) {
  std::vector<std::string> out;
  for (const auto& l : capture.lines) out.push_back(l.text);
  return out;
}

class InitializerTest : public ::testing::Test {
 protected:
  // One launch of the game: a fresh engine with the analytics initialiser, run for a frame.
  void Launch() {
    // The engine ends with this function, so two launches share nothing of the fixture but the
    // store and the log.
    platform::Engine engine;
    engine.CreateObject("GA").AddComponent<GAInitializer>();
    engine.Frame(0.02f);
  }
  platform::KeyValueStore store;  // survives both launches, as the data folder does
  sltest::LogCapture logs;
};

TEST_F(InitializerTest, OnlyTheFirstLaunchReportsTheNewUser) {
  {
    // The block ends this capture before the second launch, so each capture holds the calls of one
    // launch.
    sltest::EventCapture first;
    Launch();
    EXPECT_EQ(Calls(first, "analytics"),
              (std::vector<std::string>{"Initialize", "SetCustomDimension01:new_user_tag",
                                        "NewDesignEvent:PlayerFirstOpenGame"}));
    // This stored mark is what keeps the second launch down to a bare Initialize.
    EXPECT_EQ(store.GetInt("FirstInitGAPrefKey"), 1);
    const auto lines = LogLines(logs);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "===>GADesignEvent:PlayerFirstOpenGame"), lines.end());
  }
  sltest::EventCapture second;
  Launch();
  EXPECT_EQ(Calls(second, "analytics"), (std::vector<std::string>{"Initialize"}));
}

TEST_F(InitializerTest, ProgressionIdsArePaddedToThreeDigits) {
  struct Case {
    int progress;
    const char* padded;
  };
  // Three digits are a minimum: 1234 stays whole, and a minus sign is not counted, so -7 becomes
  // "-007".
  const Case kCases[] = {{7, "007"}, {42, "042"}, {0, "000"}, {1234, "1234"}, {-7, "-007"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.progress);
    sltest::EventCapture capture;
    // The log capture lives as long as the fixture, so the lines of the case before must go for
    // the exact comparison below.
    logs.lines.clear();
    GAInitializer::NewProgressionEvent(platform::ProgressionStatus::Complete, c.progress);
    EXPECT_EQ(Calls(capture, "analytics"),
              (std::vector<std::string>{std::string("NewProgressionEvent:Level_") + c.padded + ":Complete"}));
    EXPECT_EQ(LogLines(logs),
              (std::vector<std::string>{std::string("===>GAProgressEvent:Complete_") + c.padded}));
  }
}

TEST_F(InitializerTest, TheSocialSdkIsInitialisedOnceAndActivated) {
  platform::Engine engine;
  sltest::EventCapture capture;
  engine.CreateObject("FB").AddComponent<FBInitializer>();
  EXPECT_TRUE(platform::SocialSdk::IsInitialized());
  engine.CreateObject("FB2").AddComponent<FBInitializer>();  // already initialised: activation only
  sltest::RunFrames(engine, 1.2f);                           // the scheduled attribution step runs
  // Init and the two settings appear once although two components were added; ActivateApp appears
  // once for each of them.
  EXPECT_EQ(Calls(capture, "social"),
            (std::vector<std::string>{"Init", "SetAdvertiserTrackingEnabled", "SetAutoLogAppEventsEnabled",
                                      "ActivateApp", "ActivateApp"}));
}

TEST_F(InitializerTest, AFailedSocialSdkStartIsLoggedAndNotActivated) {
  {
    platform::Engine engine;
    // Set after the engine exists and before the component is added, because the initialiser
    // starts the SDK as soon as it is added.
    platform::SocialSdk::SetInitFails(true);
    sltest::EventCapture capture;
    engine.CreateObject("FB").AddComponent<FBInitializer>();
    EXPECT_FALSE(platform::SocialSdk::IsInitialized());
    const auto calls = Calls(capture, "social");
    // Only the absence of ActivateApp is checked, so other recorded calls do not matter here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ActivateApp"), 0);
    EXPECT_EQ(LogLines(logs), (std::vector<std::string>{"Failed to Initialize the Facebook SDK"}));
  }
  // The first engine was destroyed at the end of the block above. This one starts without the
  // forced failure, and the same component now succeeds.
  platform::Engine next;  // the failure belonged to that run only
  next.CreateObject("FB").AddComponent<FBInitializer>();
  EXPECT_TRUE(platform::SocialSdk::IsInitialized());
}

}  // namespace
