// A level attempt through the built program's automation protocol, as an outside test drives it:
// the order is read from the state probe, buttons are pressed by their panel paths, and the
// verdict is read from the event log.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/process.h"

using nlohmann::json;

namespace {

constexpr const char* kStart = "GamePanel/FrontDeskScene/StartBtn";
constexpr const char* kRestart = "GamePanel/DeverageDispenserScene/RestartBtn";

class FrontDeskScenarioTest : public ::testing::Test {
 protected:
  // Starts the program at `level` (written to its store first) with seed `seed`.
  void Launch(int seed, int level = 1) {
    if (level != 1) {
      // Written to the program's store before it opens it, as an earlier run would have.
      std::filesystem::create_directories(temp.dir() / "data");
      platform::KeyValueStore(temp.dir() / "data" / std::string(platform::KeyValueStore::kFileName)).SetInt("Level", level);
    }
    child = std::make_unique<sltest::Child>(std::vector<std::string>{
        SODALINE_BINARY, "--headless", "--automation", "--seed", std::to_string(seed), "--data-dir",
        (temp.dir() / "data").string(), "--assets", SODALINE_ASSETS_DIR, "--events", events().string()});
    // Through the loading scene to the customer at the desk.
    ASSERT_TRUE(Send("until station FrontDesk timeout 10").at("ok"));
    ASSERT_TRUE(Send("wait 0.5").at("ok"));
  }
  json Send(const std::string& command) {
    child->WriteLine(command);
    std::string line;
    EXPECT_TRUE(child->ReadLine(&line)) << command;
    return line.empty() ? json() : json::parse(line);
  }
  json State() { return Send("state"); }
  std::vector<json> Events(std::string_view type) {
    std::vector<json> found;
    std::ifstream in(events());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && json::parse(line).at("type") == type) found.push_back(json::parse(line));
    return found;
  }
  std::filesystem::path events() const { return temp.dir() / "events.jsonl"; }

  sltest::TempAssets temp;
  std::unique_ptr<sltest::Child> child;
};

TEST_F(FrontDeskScenarioTest, OnLevelOneTheCustomersOrderOneKindAtAHundred) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    Launch(seed);
    const json state = State();
    EXPECT_EQ(state.at("station"), "FrontDesk");
    const json& order = state.at("order");
    ASSERT_TRUE(order.is_object()) << state.dump();
    ASSERT_EQ(order.at("kinds").size(), 1u);
    EXPECT_EQ(order.at("kinds")[0].at("share"), 100);
    EXPECT_TRUE(order.at("ice").is_boolean());
    EXPECT_TRUE(state.at("buttons").contains(kStart));
    child.reset();
  }
}

TEST_F(FrontDeskScenarioTest, StartTakesTheOrderToTheDispenser) {
  Launch(5, 2);
  const json before = State();
  const json order = before.at("order");
  ASSERT_TRUE(order.is_object()) << before.dump();
  int sum = 0;
  for (const json& kind : order.at("kinds")) sum += kind.at("share").get<int>();
  EXPECT_EQ(sum, 100);

  ASSERT_TRUE(Send(std::string("tap ui ") + kStart).at("ok"));
  ASSERT_TRUE(Send("frames 2").at("ok"));
  const json at = State();
  EXPECT_EQ(at.at("station"), "Dispenser");
  EXPECT_EQ(at.at("order"), order) << "the same customer waits at the desk";
  EXPECT_FALSE(at.at("buttons").contains(kStart));
  EXPECT_TRUE(at.at("buttons").contains(kRestart));
  const std::vector<json> stations = Events("station");
  ASSERT_FALSE(stations.empty());
  EXPECT_EQ(stations.back().at("name"), "Dispenser");
  EXPECT_EQ(Send(std::string("tap ui ") + kStart).at("ok"), false) << "Start is gone at the dispenser";
}

}  // namespace
