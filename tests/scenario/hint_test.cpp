// Hints bought at the dispenser through the built program, with coins put in the player's store
// and a table of solutions of the test's own (in a copy of the game's assets): what a hint costs,
// what it shows, how long it stays, and what is said and logged when nothing is taken.

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/automation.h"
#include "tools/drive/process.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

using sldrive::ui::kDoneBtn;
using sldrive::ui::kHintBtn;
using sldrive::ui::kRestartBtn;
using sldrive::ui::kSkipBtn;
using sldrive::ui::kStartBtn;

namespace {

// Two lines for layout 1 and one for layout 3; layout 2 is solved but has no hint lines.
constexpr const char* kSolutions = R"({"format": 1, "layouts": {
  "1": {"best": {"wasted": 0, "lineLength": 4},
        "hint": [[[-3, 3], [-1, 2], [0.5, 1.5]], [[2.5, 0.5], [1, -1]]]},
  "2": {"best": {"wasted": 0, "lineLength": 2}},
  "3": {"best": {"wasted": 0, "lineLength": 2}, "hint": [[[2, 1], [0, 0]]]}}})";

class HintTest : public ::testing::Test {
 protected:
  // A copy of the game's assets (the resource loader follows no link out of its folder) with the
  // test's Level/Solutions.json.
  void SetUp() override {
    assets = temp.dir() / "assets";
    fs::copy(SODALINE_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "Resources" / "Level" / "Solutions.json") << kSolutions;
  }
  void TearDown() override { Stop(); }

  // Starts the program with `coins` in a new store, at the desk of level 1.
  void Launch(int coins) {
    const fs::path data = temp.dir() / "data";
    fs::create_directories(data);
    platform::KeyValueStore(data / std::string(platform::KeyValueStore::kFileName))
        .SetInt("MoneyNumber", coins);
    events = temp.dir() / "events.jsonl";
    child = std::make_unique<sldrive::Child>(
        std::vector<std::string>{SODALINE_BINARY, "--headless", "--automation", "--seed", "3", "--data-dir",
                                 data.string(), "--assets", assets.string(), "--events", events.string()});
    ASSERT_TRUE(Do("until station FrontDesk timeout 10"));
  }
  void Stop() {
    if (!child) return;
    child->WriteLine("quit");
    child->Wait();
    child.reset();
  }

  bool Do(const std::string& command) {
    const json answer = sltest::Ask(*child, command);
    EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump();
    return answer.value("ok", false);
  }
  json State() { return sltest::Probe(*child); }
  bool WaitFor(const std::function<bool(const json&)>& done, float seconds) {
    return sltest::WaitUntil(*child, done, seconds, 0.25f);
  }

  // From the desk to the dispenser, with the tutorial's tip (if one shows) skipped.
  void ToDispenser() {
    ASSERT_TRUE(WaitFor([](const json& s) { return s.at("buttons").contains(kStartBtn); }, 20));
    Do(std::string("tap ui ") + kStartBtn);
    Do("wait 1.2");
    if (State().at("buttons").contains(kSkipBtn)) Do(std::string("tap ui ") + kSkipBtn);
    Do("wait 0.3");
  }
  // Taps the hint button; `result` is what the event log must say of it.
  void TapHint(const std::string& result) {
    Do(std::string("tap ui ") + kHintBtn);
    Do("until hint " + result + " timeout 1");
  }

  // Every event-log line of `type` so far.
  std::vector<json> Events(const std::string& type) const {
    std::vector<json> out;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
      const json e = json::parse(line);
      if (e.at("type") == type) out.push_back(e);
    }
    return out;
  }
  // The results and costs of the "hint" lines, in order.
  std::vector<std::pair<std::string, int>> HintUses() const {
    std::vector<std::pair<std::string, int>> out;
    for (const json& e : Events("hint")) out.emplace_back(e.at("result"), e.at("cost"));
    return out;
  }

  sltest::TempAssets temp;
  fs::path assets, events;
  std::unique_ptr<sldrive::Child> child;
};

using Uses = std::vector<std::pair<std::string, int>>;

TEST_F(HintTest, AHintCostsTwoHundredOnceAnAttemptShowsTheLinesAndGoesWithDone) {
  Launch(450);
  ToDispenser();
  json s = State();
  EXPECT_TRUE(s.at("hint").is_null()) << s.at("hint");
  ASSERT_EQ(s.at("coins"), 450);

  TapHint("shown");
  s = State();
  EXPECT_EQ(s.at("coins"), 250);
  ASSERT_TRUE(s.at("hint").is_object());
  EXPECT_EQ(s.at("hint").at("shown"), true);
  EXPECT_EQ(s.at("hint").at("lines"), 2);
  EXPECT_EQ(s.at("lines"), 0) << "ghost lines are not the player's lines";

  // Tapped again, and after Restart: still shown, nothing more taken.
  TapHint("again");
  EXPECT_EQ(State().at("coins"), 250);
  Do(std::string("tap ui ") + kRestartBtn);
  Do("wait 0.5");
  s = State();
  EXPECT_EQ(s.at("hint").at("lines"), 2);
  TapHint("again");
  EXPECT_EQ(State().at("coins"), 250);

  // A finger drawing fades them to a trace; lifted, they come back in full.
  Do("press 375 560");
  Do("move 300 600");
  Do("wait 0.2");
  Do("move 250 640");
  Do("wait 0.4");
  EXPECT_NEAR(State().at("hint").at("alpha").get<double>(), 0.3, 0.01);
  Do("release 250 640");
  Do("wait 0.5");
  s = State();
  EXPECT_EQ(s.at("lines"), 1);
  EXPECT_GT(s.at("hint").at("alpha").get<double>(), 0.99);

  // Poured full and handed over: the hint is gone with the attempt.
  Do("tap world Dispenser/Outlets/CocaCola");
  ASSERT_TRUE(WaitFor([](const json& st) { return st.at("cup").at("full") == true; }, 60));
  Do("wait 0.5");
  Do(std::string("tap ui ") + kDoneBtn);
  Do("frames 2");
  s = State();
  EXPECT_EQ(s.at("station"), "FrontDesk");
  EXPECT_TRUE(s.at("hint").is_null()) << s.at("hint");

  EXPECT_EQ(HintUses(), (Uses{{"shown", 200}, {"again", 0}, {"again", 0}}));
  const std::vector<json> shown = Events("hint");
  EXPECT_EQ(shown.at(0).at("layout"), 1);
  EXPECT_EQ(shown.at(0).at("lines"), 2);
  EXPECT_EQ(shown.at(0).at("coins"), 250);
  // The wallet was written once for the hint: 450 down to 250.
  std::vector<int> writes;
  for (const json& e : Events("store"))
    if (e.at("key") == "MoneyNumber") writes.push_back(e.at("value"));
  EXPECT_EQ(writes, (std::vector<int>{450, 250}));
}

TEST_F(HintTest, WithTooFewCoinsOrNoLinesNothingIsTakenAndTheButtonSaysWhy) {
  Launch(350);
  ToDispenser();
  TapHint("shown");
  ASSERT_EQ(State().at("coins"), 150);
  EXPECT_EQ(State().at("hint").at("lines"), 2);

  // Another level built: the hint went with the old one. Layout 2 has no lines to show.
  Do("key N");
  Do("frames 2");
  json s = State();
  EXPECT_EQ(s.at("level"), 2);
  EXPECT_TRUE(s.at("hint").is_null()) << s.at("hint");
  if (s.at("buttons").contains(kSkipBtn)) Do(std::string("tap ui ") + kSkipBtn);
  TapHint("none");
  s = State();
  EXPECT_EQ(s.at("coins"), 150);
  ASSERT_TRUE(s.at("hint").is_object());
  EXPECT_EQ(s.at("hint").at("shown"), false);
  EXPECT_EQ(s.at("hint").at("message"), "No hint for this level");

  // Layout 3 has lines, but 150 coins do not buy them.
  Do("key N");
  Do("frames 2");
  TapHint("noCoins");
  s = State();
  EXPECT_EQ(s.at("level"), 3);
  EXPECT_EQ(s.at("coins"), 150);
  EXPECT_EQ(s.at("hint").at("shown"), false);
  EXPECT_EQ(s.at("hint").at("lines"), 0);
  EXPECT_EQ(s.at("hint").at("message"), "Not enough coins: a hint costs 200");
  // The note goes by itself.
  EXPECT_TRUE(WaitFor([](const json& st) { return st.at("hint").is_null(); }, 3));

  EXPECT_EQ(HintUses(), (Uses{{"shown", 200}, {"none", 0}, {"noCoins", 0}}));
}

}  // namespace
