/*
 * Drives a floating object through engine frames beside a liquid container and checks that its
 * height follows the liquid's surface, and stays put while it is disabled or has no container.
 */
#include "platform/render/floating_object.h"

#include "platform/render/liquid_container.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FloatingObjectTest, BobsOnTheSurfaceOnlyWhileEnabledWithALiquid) {
  Engine engine;
  SceneObject& cup = engine.CreateObject("cup");
  cup.transform().SetPosition({0, -4, 0});
  LiquidContainer& liquid = cup.AddComponent<LiquidContainer>();
  liquid.size = {2, 4};  // from y = -6 to y = -2
  liquid.level = 0.25f;  // surface at y = -5
  SceneObject& ice = engine.CreateObject("ice");
  ice.transform().SetPosition({0.3f, 3, 0});
  FloatingObject& floating = ice.AddComponent<FloatingObject>();
  floating.liquidContainer = &liquid;

  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 100; ++i) {  // two seconds: more than one wave
    // Even the first frame is measured, so the ice has to leave y = 3 for the surface at once.
    engine.Frame(0.02f);
    lowest = std::min(lowest, ice.transform().position().y);
    highest = std::max(highest, ice.transform().position().y);
  }
  EXPECT_GE(lowest, -5 - floating.bobHeight - 1e-4f);
  EXPECT_LE(highest, -5 + floating.bobHeight + 1e-4f);
  // An object lying still on the surface would pass both bounds above.
  EXPECT_GT(highest - lowest, floating.bobHeight);  // it does bob
  EXPECT_NEAR(ice.transform().position().x, 0.3f, 1e-6f);

  liquid.level = 0.75f;  // the surface rises and the object with it
  engine.Frame(0.02f);
  // The container's bottom is at -6, so the surface is now at -6 + 0.75 * 4 = -3.
  EXPECT_NEAR(ice.transform().position().y, -3, floating.bobHeight + 1e-4f);

  floating.SetEnabled(false);
  ice.transform().SetPosition({0, 3, 0});
  engine.Frame(0.02f);
  EXPECT_EQ(ice.transform().position().y, 3);
  floating.SetEnabled(true);
  // Enabled again, so the null container alone must keep the ice at y = 3.
  floating.liquidContainer = nullptr;
  engine.Frame(0.02f);
  EXPECT_EQ(ice.transform().position().y, 3);
}

}  // namespace
