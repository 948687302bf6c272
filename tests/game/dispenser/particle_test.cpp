// Particles and ice: ghost to droplet on the right layers only, absorption by the cup (and its
// refusal when full), the outlet's count on every way back, and ice marking a cup once.

#include "framework/pool/object_pool_manager.h"
#include "game/dispenser/ice.h"
#include "game/level/attempt_record.h"
#include "platform/time/time.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ParticleTest : public sltest::DispenserTest {
 protected:
  // Pours one emission (three particles) from `outlet` and closes it again before the next.
  void PourOnce(WaterOutlet& outlet) {
    outlet.Open();
    Frames(1, 0.1f);
    outlet.Close();
    outlet.lastRemoWaterTimeInter = -1000;  // no clean-up while the test watches
  }
};

TEST_F(ParticleTest, AGhostTurnsIntoADropletOnlyOnTheDefaultLineOrCupLayer) {
  struct Case {
    const char* layer;
    bool stops;
  };
  // Liquid passes through ice cubes (their layer ignores the liquid layers), so that ice in the
  // cup never keeps the liquid from its bottom.
  const Case cases[] = {{"Default", true}, {"Line", true},           {"Cup", true},
                        {"Wall", false},   {"Liquid_Sprite", false}, {"Ice", false}};
  float x = -7.5f;
  std::vector<std::pair<const Case*, WaterOutlet*>> outlets;
  for (const Case& c : cases) {
    Box(std::string("Floor_") + c.layer, {x, 0, 0}, {1, 0.3f, 1}, Layer(c.layer));
    outlets.emplace_back(&c, &Outlet(DrinkName::Fanta, {x, 1, 0}));
    x += 3;
  }
  for (auto& [c, outlet] : outlets) PourOnce(*outlet);
  Frames(30);  // 0.6 s: every particle has reached its floor's height
  for (auto& [c, outlet] : outlets) {
    SCOPED_TRACE(c->layer);
    ASSERT_EQ(outlet->currentShowWaterList.size(), 3u);
    for (const auto& ball : outlet->currentShowWaterList) {
      EXPECT_EQ(ball->isGhost(), !c->stops);
      EXPECT_EQ(ball->_Trigger->enabled(), !c->stops);
      if (c->stops)
        EXPECT_GT(ball->transform().position().y, -0.5f) << "rests on the floor";
      else
        EXPECT_LT(ball->transform().position().y, -0.5f) << "fell through";
    }
  }
}

TEST_F(ParticleTest, TheCupAbsorbsDropletsAndTheOutletForgetsThem) {
  Cup& cup = MakeCup({0, -2, 0});
  WaterOutlet& outlet = Outlet(DrinkName::Sinkist, {0, 0, 0});
  Frames(1);
  PourOnce(outlet);
  const auto poured = Particles(outlet);
  Frames(50);
  EXPECT_FLOAT_EQ(cup.number, 0.3f);
  EXPECT_FLOAT_EQ(cup.currentHaveDrinkNumber.at(DrinkName::Sinkist), 0.3f);
  EXPECT_EQ(outlet.currentShowWaterNumber, 0);
  EXPECT_TRUE(outlet.currentShowWaterList.empty());
  for (const auto& ball : poured) {
    EXPECT_FALSE(ball->sceneObject().activeSelf()) << "back in its pool";
    EXPECT_EQ(ball->transform().position(), Vector3::Zero());
  }
  // The clean-up after closing has nothing left to return twice.
  outlet.lastRemoWaterTimeInter = 0;
  Frames(40);
  EXPECT_EQ(outlet.currentShowWaterNumber, 0);
}

TEST_F(ParticleTest, TheAttemptCountsLiquidPouredAndTakenFromTheCupsLastResetButNotIce) {
  Cup& cup = MakeCup({0, -2, 0});
  WaterOutlet& outlet = Outlet(DrinkName::Sinkist, {0, 0, 0});
  WaterOutlet& ice = Outlet(DrinkName::Ice, {0, 0, 0});
  Frames(1);  // the cup starts: a new attempt
  AttemptRecord& record = *AttemptRecord::OrvoInstance();
  PourOnce(outlet);
  PourOnce(ice);
  EXPECT_EQ(record.poured(), 3) << "liquid only";
  Frames(50);
  EXPECT_EQ(record.absorbed(), 3);
  EXPECT_EQ(record.wasted(), 0);

  // Reset while a pour is on its way: what lands after it is the new attempt's, and the waste
  // does not go below zero.
  PourOnce(outlet);
  EXPECT_EQ(record.poured(), 6);
  EXPECT_EQ(record.wasted(), 3);
  cup.Init();
  EXPECT_EQ(record.poured(), 0);
  Frames(50);
  EXPECT_EQ(record.absorbed(), 3);
  EXPECT_EQ(record.wasted(), 0);
}

TEST_F(ParticleTest, AFullCupRefusesDropletsWhichStayInTheScene) {
  Cup& cup = MakeCup({0, -2, 0}, 1);
  WaterOutlet& outlet = Outlet(DrinkName::Fanta, {0, 0, 0});
  Frames(1);
  cup.number = 1;  // full
  PourOnce(outlet);
  Frames(50);
  EXPECT_EQ(cup.number, 1);
  EXPECT_EQ(outlet.currentShowWaterNumber, 3);
  for (const auto& ball : outlet.currentShowWaterList) {
    EXPECT_TRUE(ball->sceneObject().activeSelf());
    EXPECT_FALSE(ball->isGhost());
  }
  // Any way back keeps the count in step: here the pools' return of everything.
  OrvoFramework::ObjectPoolManager::OrvoInstance()->DeSpawnAll(WaterBall::kTemplatePath);
  EXPECT_EQ(outlet.currentShowWaterNumber, 0);
  EXPECT_TRUE(outlet.currentShowWaterList.empty());
}

TEST_F(ParticleTest, AnIceCubeMarksTheCupOnceAndVibratesOnce) {
  Cup& cup = MakeCup({0, -2, 0});
  WaterOutlet& ice = Outlet(DrinkName::Ice, {0, 0, 0});
  Frames(1);
  ice.Open();
  Frames(1, 0.1f);
  ice.Close();
  std::vector<Ice*> cubes;
  engine.FindObjectsOfType(cubes);
  ASSERT_EQ(cubes.size(), 1u);
  Frames(100);  // falls, bounces and settles on the cup
  EXPECT_TRUE(cup.haveIce);
  EXPECT_TRUE(cubes[0]->hadEnterCup);
  EXPECT_EQ(cup.number, 0) << "ice is never liquid";
  EXPECT_EQ(cup.currentHaveDrinkNumber.at(DrinkName::Ice), 0);
  EXPECT_EQ(HapticCalls(), (std::vector<std::string>{"SoftImpact", "Continuous"}));
  // Returned and poured again, a cube can mark a cup again.
  OrvoFramework::ObjectPoolManager::OrvoInstance()->DeSpawnAll(Ice::kTemplatePath);
  EXPECT_FALSE(cubes[0]->hadEnterCup);
}

TEST_F(ParticleTest, IceOnAnObjectWithFewerThanTwoAncestorsNeverCounts) {
  // A cup at the root of the scene: the walk two parents up finds nothing.
  SceneObject& bare = Box("BareCup", {0, -2, 0}, {2, 0.3f, 1}, Layer("Cup"));
  Cup& cup = bare.AddComponent<Cup>();
  WaterOutlet& ice = Outlet(DrinkName::Ice, {0, 0, 0});
  Frames(1);
  ice.Open();
  Frames(1, 0.1f);
  ice.Close();
  Frames(100);
  EXPECT_FALSE(cup.haveIce);
  EXPECT_EQ(HapticCalls(), (std::vector<std::string>{"SoftImpact"}));
}

// A particle that never reaches a cup goes back to its pool 30 game seconds after it was poured:
// not a frame before, and the outlet forgets it then.
TEST_F(ParticleTest, AParticleOutsideTheCupGoesBackThirtySecondsAfterItWasPoured) {
  Box("Floor", {0, -1, 0}, {4, 0.3f, 1});
  WaterOutlet& outlet = Outlet(DrinkName::Fanta, {0, 0, 0});
  Frames(1);
  PourOnce(outlet);
  const float pouredAt = Time::time();
  const auto poured = Particles(outlet);
  ASSERT_EQ(poured.size(), 3u);
  const float due = pouredAt + WaterOutlet::kParticleLifetime;
  while (Time::time() < due - kStep - 1e-3f) Frames(1);
  for (const auto& ball : poured) EXPECT_TRUE(ball->sceneObject().activeSelf()) << "a frame before its time";
  EXPECT_EQ(outlet.currentShowWaterNumber, 3);
  Frames(2);
  for (const auto& ball : poured) EXPECT_FALSE(ball->sceneObject().activeSelf()) << "a frame after its time";
  EXPECT_EQ(outlet.currentShowWaterNumber, 0);
  EXPECT_TRUE(outlet.currentShowWaterList.empty());
}

}  // namespace
