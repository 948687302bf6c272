// The whole program through the automation protocol: start-up through the loading scene, the
// first-launch report, the wallet and the developer key, with progress kept in a data folder.

#include "tests/support/asset_fixture.h"
#include "tools/drive/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  // One launch of the game with `commands` on the automation protocol; returns the answers.
  std::vector<json> Launch(const std::string& commands) {
    events.clear();
    const std::string eventsFile = (dir / "events.jsonl").string();
    auto r = sldrive::RunProcess({SODALINE_BINARY, "--headless", "--automation", "--data-dir",
                                  (dir / "data").string(), "--events", eventsFile},
                                 commands + "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> answers;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) answers.push_back(json::parse(line));
    std::ifstream in(eventsFile);
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return answers;
  }
  // The probe in the answer to the last command before "quit", a "state".
  static json LastProbe(const std::vector<json>& answers) {
    return answers.at(answers.size() - 2).at("state");
  }
  std::vector<json> EventsOf(const std::string& type) const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.at("type") == type) out.push_back(e);
    return out;
  }

  sltest::TempAssets folder;
  const std::filesystem::path dir = folder.dir();
  std::vector<json> events;
};

TEST_F(StartUpTest, OnlyTheFirstLaunchSendsTheNewUserEvent) {
  Launch("wait 2\n");
  std::vector<json> analytics = EventsOf("analytics");
  ASSERT_EQ(analytics.size(), 3u);
  EXPECT_EQ(analytics[0].at("call"), "Initialize");
  EXPECT_EQ(analytics[1].at("call"), "SetCustomDimension01");
  EXPECT_EQ(analytics[1].at("dimension"), "new_user_tag");
  EXPECT_EQ(analytics[2].at("call"), "NewDesignEvent");
  EXPECT_EQ(analytics[2].at("eventId"), "PlayerFirstOpenGame");

  Launch("wait 2\n");
  analytics = EventsOf("analytics");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0].at("call"), "Initialize");
}

TEST_F(StartUpTest, TheGameSceneFollowsTheLoadingBarAndOpensItsStandingPanelsFirst) {
  Launch("wait 1.4\nwait 0.3\n");
  std::vector<json> shown = EventsOf("panel_shown");
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0].at("name"), "GamePanel");
  EXPECT_EQ(shown[1].at("name"), "CoinPanel");
  EXPECT_EQ(shown[2].at("name"), "CoinTweenPanel");
  EXPECT_GE(shown[0].at("t").get<double>(), 1.5);  // after the loading scene's 1.5 s
  EXPECT_EQ(EventsOf("social").size(), 4u);
  EXPECT_EQ(EventsOf("attribution").size(), 1u);
}

TEST_F(StartUpTest, KeyCAddsExactlyAThousandCoinsAndTheCountSurvivesARestart) {
  std::vector<json> answers = Launch("wait 2\nkey C\nframes 1\nkey C\nframes 1\nstate\n");
  EXPECT_EQ(LastProbe(answers).at("coins"), 2000);
  std::vector<int> saved;
  for (const json& e : EventsOf("store"))
    if (e.at("key") == "MoneyNumber") saved.push_back(e.at("value").get<int>());
  EXPECT_EQ(saved, (std::vector<int>{0, 1000, 2000}));  // the counter's first showing, then each press

  answers = Launch("wait 2\nstate\n");
  EXPECT_EQ(LastProbe(answers).at("coins"), 2000);
}

TEST_F(StartUpTest, KeysNLRAndCInOneFrameRunInThatOrder) {
  // Keys are queued for the next frame: all four go down in the same one.
  std::vector<json> answers = Launch("wait 2\nkey C\nkey R\nkey L\nkey N\nframes 1\nstate\n");
  std::vector<std::string> writes;
  for (const json& e : EventsOf("store"))
    if (e.at("frame").get<int>() == LastProbe(answers).at("frame").get<int>())
      writes.push_back(e.at("key").get<std::string>() + "=" + e.at("value").dump());
  // N: level 1 completed, 2 built; L: back to 1; R: 1 rebuilt; C: a thousand coins.
  EXPECT_EQ(writes, (std::vector<std::string>{"Level=2", "Level=1", "MoneyNumber=1000"}));
  EXPECT_EQ(LastProbe(answers).at("level"), 1);
  EXPECT_EQ(LastProbe(answers).at("coins"), 1000);
}

TEST_F(StartUpTest, AKilledRunKeepsTheCoinsItShowedAndItsFirstLaunchRecord) {
  {
    sldrive::Child child(
        {SODALINE_BINARY, "--headless", "--automation", "--data-dir", (dir / "data").string()});
    std::string line;
    for (const char* command : {"wait 2", "key C", "frames 1", "state"}) {
      child.WriteLine(command);
      ASSERT_TRUE(child.ReadLine(&line)) << command;
    }
    EXPECT_EQ(json::parse(line).at("state").at("coins"), 1000);
    child.Kill(SIGKILL);
    EXPECT_EQ(child.Wait().second, SIGKILL);
  }
  std::vector<json> answers = Launch("wait 2\nstate\n");
  EXPECT_EQ(LastProbe(answers).at("coins"), 1000);
  std::vector<json> analytics = EventsOf("analytics");
  ASSERT_EQ(analytics.size(), 1u);  // the first launch was recorded by the killed run
  EXPECT_EQ(analytics[0].at("call"), "Initialize");
}

}  // namespace
