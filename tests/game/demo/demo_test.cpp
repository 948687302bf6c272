#include "framework/register_components.h"
#include "game/demo/demo_director.h"
#include "game/register_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoSceneTest, TheDemoSpawnsReturnsAndSendsEvents) {
  OrvoFramework::RegisterFrameworkComponents();
  RegisterGameComponents();
  platform::EngineConfig config;
  config.assetsDir = SODALINE_ASSETS_DIR;
  platform::Engine engine(config);
  ASSERT_TRUE(platform::LoadSceneFile(engine, "Scenes/Demo"));
  for (int i = 0; i < 60 * 6; ++i) engine.Frame(1.0f / 60);
  DemoDirector* director = engine.FindObjectOfType<DemoDirector>();
  ASSERT_NE(director, nullptr);
  const DemoDirector::Counts& c = DemoDirector::counts();
  // Whatever the scene's tuning: a bubble per interval after the loading step, the event on every
  // fifth, and every bubble older than its lifetime back in its pool.
  const int inFlight = static_cast<int>(director->bubbleLifetime / director->spawnInterval) + 1;
  EXPECT_GE(c.timerTicks, static_cast<int>(6.0f / director->spawnInterval) - 1);
  EXPECT_EQ(c.spawned, c.timerTicks);
  EXPECT_GT(c.returned, 0);
  EXPECT_GE(c.returned, c.spawned - inFlight);
  EXPECT_LT(c.returned, c.spawned);
  EXPECT_EQ(c.events, c.timerTicks / 5);
}

}  // namespace
