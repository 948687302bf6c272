// Stars through the automation protocol: the attempt's figures (particles poured, taken by the
// cup, wasted; guide line drawn), the stars a win earns against the layout's thresholds, the best
// stars per level in the store and on the diamond counter, and the level select's replays.

#include "tests/support/asset_fixture.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace {

constexpr const char* kStartBtn = "GamePanel/FrontDeskScene/StartBtn";
constexpr const char* kDoneBtn = "GamePanel/DeverageDispenserScene/DoneBtn";
constexpr const char* kRestartBtn = "GamePanel/DeverageDispenserScene/RestartBtn";
constexpr const char* kUndoBtn = "GamePanel/DeverageDispenserScene/UndoBtn";

class StarsScenarioTest : public ::testing::Test {
 protected:
  sltest::TempAssets folder;
  const std::filesystem::path dir = folder.dir();
};

// The outlet that pours beside the cup on level one (the order's kind is never this one's).
std::string BesideOutlet(const std::string& ordered) { return ordered == "CocaCola" ? "Fanta" : "CocaCola"; }

TEST_F(StarsScenarioTest, TheAttemptCountsWhatWasPouredTakenAndDrawnSinceStartOrRestart) {
  sltest::GameSession game(dir / "data", dir / "events.jsonl");
  ASSERT_TRUE(game.WaitForButton(kStartBtn, 20));
  const std::string ordered = game.State().at("order").at("kinds")[0].at("kind");
  game.Tap(std::string("ui ") + kStartBtn);
  game.Do("wait 1.2");
  EXPECT_EQ(game.State().at("attempt"),
            json({{"poured", 0}, {"absorbed", 0}, {"wasted", 0}, {"lineLength", 0}}));

  // Beside the cup for a second, then the outlet is closed and its particles cleared away.
  const std::string beside = "world Dispenser/Outlets/" + BesideOutlet(ordered);
  game.Tap(beside);
  game.Do("wait 1");
  game.Tap(beside);
  ASSERT_TRUE(game.WaitFor([](const json& s) { return s.at("particles") == 0; }, 10));
  json attempt = game.State().at("attempt");
  const int poured = attempt.at("poured");
  EXPECT_GT(poured, 30);  // three particles every 0.1 s
  EXPECT_EQ(attempt.at("absorbed"), game.State().at("cup").at("absorbed"));
  EXPECT_EQ(attempt.at("wasted").get<int>(), poured - attempt.at("absorbed").get<int>());
  EXPECT_GT(attempt.at("wasted").get<int>(), poured / 2) << "most of it misses the cup";

  // Two lines add up; taking the last one back does not take back its length.
  game.Do("drag 748 520 650 625 0.3");
  game.Do("wait 0.2");
  const float first = game.State().at("attempt").at("lineLength");
  // The dispenser camera shows 13.34 units over the 1334 pixels of the window: a unit is 100 pixels.
  EXPECT_NEAR(first, 1.436f, 0.01f);
  game.Do("drag 100 1100 200 1100 0.3");
  game.Do("wait 0.2");
  const float both = game.State().at("attempt").at("lineLength");
  EXPECT_NEAR(both - first, 1.0f, 0.01f);
  game.Tap(std::string("ui ") + kUndoBtn);
  game.Do("wait 0.1");
  EXPECT_EQ(game.State().at("lines"), 1);
  EXPECT_FLOAT_EQ(game.State().at("attempt").at("lineLength").get<float>(), both);

  // Restart begins a new attempt.
  game.Tap(std::string("ui ") + kRestartBtn);
  game.Do("wait 0.1");
  EXPECT_EQ(game.State().at("attempt"),
            json({{"poured", 0}, {"absorbed", 0}, {"wasted", 0}, {"lineLength", 0}}));

  // The verdict carries the figures of the attempt it judged, whether it is right or wrong.
  game.Tap(beside);
  ASSERT_TRUE(game.WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 90));
  game.Tap(beside);
  const json atDone = game.State().at("attempt");
  game.Tap(std::string("ui ") + kDoneBtn);
  game.Do("until verdict timeout 5");
  const auto verdicts = game.Events("verdict");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].at("right"), false);
  EXPECT_EQ(verdicts[0].at("wasted"), atDone.at("wasted"));
  EXPECT_EQ(verdicts[0].at("lineLength"), atDone.at("lineLength"));
  EXPECT_FALSE(verdicts[0].contains("stars"));
}

}  // namespace
