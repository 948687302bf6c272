/*
 * Buys a hint at the dispenser and checks the ghost line it draws and the state of the hint
 * button. The fixture supplies its own solutions table, so the line's end points are known in
 * advance. A click on the button leads to line renderers named "HintLine", which the tests look up
 * in the scene, and rebuilding the level takes them away again and brings the price back.
 */
#include "game/level/level_hint.h"

#include "game/dispenser/draw_line.h"
#include "game/level/level_manager.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/render/line_renderer.h"
#include "tests/game/game_scene_fixture.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Two children of the hint button that take turns: the tests expect exactly one of them to be
// shown at a time.
constexpr const char* kPrice = "DeverageDispenserScene/HintBtn/Price";
constexpr const char* kBought = "DeverageDispenserScene/HintBtn/Bought";

// Level 1 with a game's assets copied beside a table of solutions whose hint for layout 1 is one
// short line across the open middle of the funnel, and 300 coins.
class LevelHintTest : public sltest::GameSceneTest {
 protected:
  // The asset folder, the table and the coins are prepared before the base `SetUp`, and the click
  // on Start needs the scene that exists after it. The stream is a temporary, so the table is
  // closed and written out at the end of its statement.
  void SetUp() override {
    assetsDir = copy.dir() / "assets";
    std::filesystem::copy(SODALINE_ASSETS_DIR, assetsDir, std::filesystem::copy_options::recursive);
    std::ofstream(assetsDir / "Resources" / "Level" / "Solutions.json")
        << R"({"format": 1, "layouts": {"1": {"best": {"wasted": 0, "lineLength": 1},
                                              "hint": [[[-0.5, 0], [0.5, 0]]]}}})";
    store.SetInt("MoneyNumber", 300);
    GameSceneTest::SetUp();
    Click("FrontDeskScene/StartBtn");
    Run(1.5f);
  }

  // Lines already marked for destruction are skipped, because an object can still be found between
  // the request and the end of the frame.
  std::vector<platform::LineRenderer*> Ghosts() {
    std::vector<platform::LineRenderer*> all, ghosts;
    engine->FindObjectsOfType(all);
    for (platform::LineRenderer* r : all)
      if (r->sceneObject().name() == "HintLine" && !r->sceneObject().isDestroyRequested())
        ghosts.push_back(r);
    return ghosts;
  }

  sltest::TempAssets copy;
};

TEST_F(LevelHintTest, GhostLinesAreDashedUnderDrawnLinesAndNothingCollidesWithThem) {
  Click("DeverageDispenserScene/HintBtn");
  const std::vector<platform::LineRenderer*> ghosts = Ghosts();
  ASSERT_EQ(ghosts.size(), 1u);
  const platform::LineRenderer& ghost = *ghosts[0];
  EXPECT_GT(ghost.dashLength, 0);
  EXPECT_LT(ghost.sortingOrder, DrawLine::kLineSortingOrder);
  EXPECT_LT(ghost.startColor.a, 1) << "translucent";
  EXPECT_EQ(ghost.GetWorldPosition(0), platform::Vector3(-0.5f, 0, 0));
  EXPECT_EQ(ghost.GetWorldPosition(1), platform::Vector3(0.5f, 0, 0));
  Run(0.1f);

  // Rays straight down through the line meet nothing, in either world, on any layer.
  const auto hits = platform::Physics::RaycastAll({0, 1, 0}, {0, -1, 0}, 2, ~0u);
  // Both rays start at y = 1 and are 2 long, so they end at y = -1 and cross the line at its
  // middle, x = 0. Each 3D hit is reported by name.
  for (const platform::RaycastHit& hit : hits) ADD_FAILURE() << "hit " << hit.object->name();
  EXPECT_FALSE(platform::Physics2D::Raycast({0, 1}, {0, -1}, 2, ~0u));
}

TEST_F(LevelHintTest, TheButtonShowsThePriceUntilBoughtAndAgainOnceTheLevelIsRebuilt) {
  EXPECT_TRUE(PanelChildShown(kPrice));
  EXPECT_FALSE(PanelChildShown(kBought));
  Click("DeverageDispenserScene/HintBtn");
  EXPECT_FALSE(PanelChildShown(kPrice));
  EXPECT_TRUE(PanelChildShown(kBought));
  // Called without a number, this builds the level being played again, which ends the purchase
  // along with the old level's objects.
  LevelManager::OrvoInstance()->ShowLevel();
  Run(0.1f);
  EXPECT_TRUE(Ghosts().empty());
  EXPECT_TRUE(PanelChildShown(kPrice));
  EXPECT_FALSE(PanelChildShown(kBought));
}

}  // namespace
