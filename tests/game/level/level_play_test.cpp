// Levels played in the game scene: level 1 fills from a straight pour; level 2's roof sheds the
// stream beside its cup, and a line drawn under the roof's edge leads it in.

#include "game/dispenser/draw_line.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "platform/render/camera.h"
#include "platform/scene/template.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class LevelPlayTest : public sltest::DispenserTest {
 protected:
  void Build(int level) {
    ASSERT_TRUE(LoadSceneFile(engine, "Scenes/Game"));
    Frames(1);
    GameScenesManager::OrvoInstance()->EnterDeverageDispenserScene();  // the game starts at the desk
    LevelManager::OrvoInstance()->ShowLevel(level);
    Frames(1);
    ASSERT_TRUE(LevelManager::OrvoInstance()->currentLevel);
    cup = LevelManager::OrvoInstance()->currentLevel->cup.Get();
    ASSERT_NE(cup, nullptr);
    std::vector<Cup*> cups;
    engine.FindObjectsOfType(cups);
    ASSERT_EQ(cups.size(), 1u) << "the scene's own level was replaced";
  }

  void Toggle(DrinkName kind) {
    for (const auto& outlet : WaterOutletManager::OrvoInstance()->waterOutlets())
      if (outlet->drinkName == kind) WaterOutletManager::OrvoInstance()->SetWaterOutlet(*outlet);
  }

  // A stroke from `from` to `to` (world), in ten steps, through the dispenser camera.
  void Draw(Vector3 from, Vector3 to) {
    Camera& camera = *DrawLine::OrvoInstance()->mainCamera;
    auto at = [&](Vector3 world) {
      const Vector3 s = camera.WorldToScreenPoint(world);
      return Vector2{s.x, s.y};
    };
    engine.input().QueuePointer(InputState::PointerEvent::kDown, at(from));
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      engine.input().QueuePointer(InputState::PointerEvent::kMove, at(Vector3::Lerp(from, to, i / 10.0f)));
      Frames(1);
    }
    engine.input().QueuePointer(InputState::PointerEvent::kUp, at(to));
    Frames(1);
  }

  Cup* cup = nullptr;
};

TEST_F(LevelPlayTest, LevelOneFillsFromAStraightPour) {
  Build(1);
  Toggle(DrinkName::Fanta);
  Frames(45 * 50);
  EXPECT_TRUE(cup->IsFull()) << cup->number;
  EXPECT_NEAR(cup->currentHaveDrinkNumber.at(DrinkName::Fanta), cup->number, 0);
}

TEST_F(LevelPlayTest, LevelTwoNeedsALineUnderItsRoof) {
  Build(2);
  Toggle(DrinkName::Sprite);
  Frames(6 * 50);
  EXPECT_LT(cup->number, 0.5f) << "straight, the roof sheds the stream beside the cup";

  Draw({0.2f, -2.9f, 0}, {-1.7f, -3.45f, 0});
  std::vector<SceneObject*> lines;
  engine.FindAllWithTag("Line", lines);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_GT(lines[0]->childCount(), 5u) << "the stroke was not refused";
  const float before = cup->number;
  Frames(6 * 50);
  EXPECT_GT(cup->number - before, 5.0f) << "over the line into the cup";
}

}  // namespace
