// Stars through the automation protocol: the attempt's figures (particles poured, taken by the
// cup, wasted; guide line drawn), the stars a win earns against the layout's thresholds, the best
// stars per level in the store and on the diamond counter, and the level select's replays.

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/game_session.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;

using sldrive::ui::kDoneBtn;
using sldrive::ui::kRestartBtn;
using sldrive::ui::kStartBtn;
using sldrive::ui::kUndoBtn;

namespace {

// Thresholds of the test's own, so that what it checks does not move when the solver rewrites
// the real table: on layout 1 with one kind, three stars for at most 130 wasted particles and 2
// units of line, two for at most 400 and 6.
constexpr const char* kSolutions = R"({"format": 1, "layouts": {"1": {
  "best": {"wasted": 60, "lineLength": 0},
  "stars": {"1": {"three": {"wasted": 130, "lineLength": 2.0}, "two": {"wasted": 400, "lineLength": 6.0}}}}}})";

class StarsScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(SODALINE_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    folder.Write("assets/Resources/Level/Solutions.json", kSolutions);
  }
  // A run on the test's assets with a data folder of its own.
  std::vector<std::string> Assets() const { return {"--assets", assets.string()}; }

  sltest::TempAssets folder;
  const std::filesystem::path dir = folder.dir();
  const std::filesystem::path assets = dir / "assets";
};

// The stars of every level as the probe gives them, summed.
int StarSum(const json& state) {
  int sum = 0;
  for (const auto& [level, n] : state.at("stars").items()) sum += n.get<int>();
  return sum;
}

// Continue on the victory panel (or Restart on the fail panel) until it has closed.
void Collect(sltest::GameSession& game, const std::string& button, const std::string& panel) {
  ASSERT_TRUE(game.WaitForButton(button, 3));
  game.Do("wait 0.5");
  game.Tap("ui " + button);
  game.Do("until panel_hidden " + panel + " timeout 5");
}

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

// Well above the outlets, where a line is in no stream's way: three units of it.
constexpr const char* kLongLine = "drag 150 170 450 170 0.3";

struct StarCase {
  const char* name;
  sltest::Pour pour;
  int stars;
};

TEST_F(StarsScenarioTest, AWinEarnsStarsFromTheWasteAndTheLineAgainstTheLayoutsThresholds) {
  const StarCase cases[] = {
      {"best", {true, 0, {}}, 3},
      {"wasteful", {true, 4, {}}, 2},  // four seconds beside the cup first
      {"long line", {true, 0, {kLongLine}}, 2},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    sltest::GameSession game(dir / ("data " + name), dir / (name + ".jsonl"), Assets());
    sltest::Serve(game, c.pour);
    const auto verdicts = game.Events("verdict");
    ASSERT_EQ(verdicts.size(), 1u);
    const json& verdict = verdicts[0];
    ASSERT_EQ(verdict.at("right"), true) << verdict.dump();
    EXPECT_EQ(verdict.at("stars"), c.stars) << verdict.dump();
    EXPECT_EQ(verdict.at("level"), 1);
    if (c.pour.besideSeconds > 0) {
      EXPECT_GT(verdict.at("wasted").get<int>(), 130);
    }
    if (!c.pour.lines.empty()) {
      EXPECT_NEAR(verdict.at("lineLength").get<float>(), 3.0f, 0.05f);
    }

    const json state = game.State();
    EXPECT_EQ(state.at("stars"), json({{"1", c.stars}}));
    EXPECT_EQ(game.StoreWrites("LevelStars"), std::vector<json>{json({{"1", c.stars}}).dump()});
    EXPECT_EQ(state.at("diamonds"), std::to_string(c.stars));
  }
}

TEST_F(StarsScenarioTest, AnEarlierLevelIsReplayedWithoutCoinsOrLevelChangeAndOnlyRaisesItsStars) {
  sltest::GameSession game(dir / "data", dir / "events.jsonl", Assets());
  const std::string levels = "ui GamePanel/FrontDeskScene/LevelsBtn";
  // Level 1 won wastefully: two stars, 400 coins, level 2.
  sltest::Serve(game, {true, 4, {}});
  Collect(game, "VictoryPanel/ContinueButton", "VictoryPanel");
  ASSERT_TRUE(game.WaitForButton(kStartBtn, 15));
  json state = game.State();
  ASSERT_EQ(state.at("level"), 2);
  ASSERT_EQ(state.at("coins"), 400);
  ASSERT_EQ(state.at("stars"), json({{"1", 2}}));
  EXPECT_EQ(state.at("diamonds"), "2");
  EXPECT_EQ(state.at("playing"), 2);

  // The select lists the levels reached, and the current one only closes it.
  game.Tap(levels);
  game.Do("wait 0.5");
  state = game.State();
  EXPECT_TRUE(state.at("buttons").contains("LevelSelectPanel/Window/Grid/Tile1"));
  EXPECT_TRUE(state.at("buttons").contains("LevelSelectPanel/Window/Grid/Tile2"));
  EXPECT_FALSE(state.at("buttons").contains("LevelSelectPanel/Window/Grid/Tile3"));
  game.Tap("ui LevelSelectPanel/Window/Grid/Tile2");
  game.Do("wait 0.2");
  EXPECT_EQ(game.State().at("panels").back(), "CoinPanel") << "the select has closed";
  EXPECT_EQ(game.State().at("playing"), 2);

  struct Replay {
    const char* name;
    sltest::Pour pour;
    const char* button;
    const char* panel;
    int stars;  // level 1's best after it
  };
  // A best win raises level 1 to three stars; a loss afterwards changes nothing.
  for (const Replay& r : {Replay{"best win", {true, 0, {}}, "VictoryPanel/ContinueButton", "VictoryPanel", 3},
                          Replay{"loss", {false, 0, {}}, "FailPanel/RestartButton", "FailPanel", 3}}) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(game.WaitForButton(kStartBtn, 15));
    game.Tap(levels);
    game.Do("wait 0.5");
    game.Tap("ui LevelSelectPanel/Window/Grid/Tile1");
    game.Do("wait 0.2");
    EXPECT_EQ(game.State().at("playing"), 1);
    EXPECT_EQ(game.State().at("level"), 2);
    const size_t verdictsBefore = game.Events("verdict").size();
    sltest::Serve(game, r.pour);
    const auto verdicts = game.Events("verdict");
    ASSERT_EQ(verdicts.size(), verdictsBefore + 1);
    EXPECT_EQ(verdicts.back().at("level"), 1) << "level 1's layout was played";
    Collect(game, r.button, r.panel);
    state = game.State();
    EXPECT_EQ(state.at("coins"), 400) << "a replay pays nothing";
    EXPECT_EQ(state.at("level"), 2);
    EXPECT_EQ(state.at("playing"), 2) << "back on the current level";
    EXPECT_EQ(state.at("stars"), json({{"1", r.stars}}));
    EXPECT_EQ(state.at("diamonds"), std::to_string(StarSum(state)));
  }
  EXPECT_EQ(game.StoreWrites("Level"), std::vector<json>{2});
  EXPECT_EQ(game.StoreWrites("LevelStars"), (std::vector<json>{R"({"1":2})", R"({"1":3})"}));
  std::vector<int> chosen;
  for (const json& e : game.Events("level_chosen")) chosen.push_back(e.at("level"));
  EXPECT_EQ(chosen, (std::vector<int>{2, 1, 1}));

  // The next Start plays level 2's layout again.
  ASSERT_TRUE(game.WaitForButton(kStartBtn, 15));
  game.Tap(std::string("ui ") + kStartBtn);
  game.Do("wait 0.5");
  EXPECT_EQ(game.State().at("playing"), 2);
}

TEST_F(StarsScenarioTest, TheSelectOpensOnThePageOfTheCurrentLevelAndTheCounterShowsTheStoredStars) {
  std::filesystem::create_directories(dir / "data");
  {
    platform::KeyValueStore saved(dir / "data" / platform::KeyValueStore::kFileName);
    saved.SetInt("Level", 20);
    saved.SetString("LevelStars", R"({"3": 2, "18": 1})");
  }
  sltest::GameSession game(dir / "data", dir / "events.jsonl", Assets());
  ASSERT_TRUE(game.WaitForButton(kStartBtn, 20));
  EXPECT_EQ(game.State().at("diamonds"), "3");
  game.Tap("ui GamePanel/FrontDeskScene/LevelsBtn");
  game.Do("wait 0.5");
  const std::string grid = "LevelSelectPanel/Window/Grid/Tile";
  // Levels 17 .. 20 on the second page of sixteen.
  json buttons = game.State().at("buttons");
  EXPECT_TRUE(buttons.contains(grid + "4"));
  EXPECT_FALSE(buttons.contains(grid + "5"));
  EXPECT_TRUE(buttons.contains("LevelSelectPanel/Window/PrevBtn"));
  EXPECT_FALSE(buttons.contains("LevelSelectPanel/Window/NextBtn"));
  game.Tap("ui LevelSelectPanel/Window/PrevBtn");
  game.Do("wait 0.1");
  buttons = game.State().at("buttons");
  EXPECT_TRUE(buttons.contains(grid + "16"));
  EXPECT_FALSE(buttons.contains("LevelSelectPanel/Window/PrevBtn"));
  EXPECT_TRUE(buttons.contains("LevelSelectPanel/Window/NextBtn"));
  game.Tap("ui " + grid + "3");
  game.Do("wait 0.2");
  const json state = game.State();
  EXPECT_EQ(state.at("playing"), 3);
  EXPECT_EQ(state.at("level"), 20);
}

}  // namespace
