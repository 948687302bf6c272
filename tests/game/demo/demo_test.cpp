#include "game/demo/demo_director.h"

#include <gtest/gtest.h>

#include "framework/register_components.h"
#include "game/register_components.h"
#include "platform/scene/engine.h"

namespace {

TEST(DemoSceneTest, LoadingSceneHandsOverAndTheDemoSpawnsReturnsAndSendsEvents) {
  OrvoFramework::RegisterFrameworkComponents();
  RegisterGameComponents();
  platform::EngineConfig config;
  config.assetsDir = SODALINE_ASSETS_DIR;
  platform::Engine engine(config);
  ASSERT_TRUE(engine.LoadScene(0));
  for (int i = 0; i < 60 * 3; ++i) engine.Frame(1.0f / 60);
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  const DemoDirector::Counts& c = DemoDirector::counts();
  // 0.5 s in the loading scene, then a bubble every 0.25 s for 2.5 s: 9 or 10 ticks.
  EXPECT_GE(c.timerTicks, 9);
  EXPECT_EQ(c.spawned, c.timerTicks);
  // Bubbles live 1 s, so all but the last four or five are back in their pool.
  EXPECT_GE(c.returned, c.spawned - 5);
  EXPECT_LT(c.returned, c.spawned);
  EXPECT_EQ(c.events, c.timerTicks / 5);
}

}  // namespace
