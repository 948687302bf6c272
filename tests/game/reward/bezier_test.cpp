/*
 * Checks that a Bezier component leaves its object where it stands until Restart, then carries it
 * once along the curve set by its three markers and holds it at the last one.
 */
#include "game/reward/bezier.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

namespace {

TEST(Bezier, RestsUntilRestartedThenTraversesOnceAndStaysAtTheEnd) {
  platform::Engine engine;
  auto marker = [&](const char* name, platform::Vector3 p) {
    platform::SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(p);
    return platform::Ref<platform::Transform>(&o.transform());
  };
  auto p0 = marker("P0", {0, 0, 0}), p1 = marker("P1", {1, 2, 0}), p2 = marker("P2", {2, 0, 0});
  engine.BeginBuild();  // fields set before the creation hook, as a template does
  platform::SceneObject& mover = engine.CreateObject("Mover");
  mover.transform().SetPosition({5, 5, 5});
  Bezier& b = mover.AddComponent<Bezier>();
  b.trans = {p0, p1, p2};
  b.ztime = 0.5f;
  engine.EndBuild(mover);

  // At t = 0.5 the weights of the three points are 0.25, 0.5 and 0.25, so x = 0.5 + 0.5 = 1 and y
  // = 0.5 * 2 = 1.
  EXPECT_EQ(b.GetBezierPos(0.5f), (platform::Vector3{1, 1, 0}));
  sltest::RunFrames(engine, 1.0f);
  EXPECT_EQ(mover.transform().position(), (platform::Vector3{5, 5, 5}));  // at rest since construction

  b.Restart();
  engine.Frame(0.125f);  // places at t = 0, then t becomes 0.25
  // This frame places at t = 0.25: x = 0.375 * 1 + 0.0625 * 2 = 0.5 and y = 0.375 * 2 = 0.75.
  engine.Frame(0.125f);
  EXPECT_NEAR(mover.transform().position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(mover.transform().position().y, 0.75f, 1e-5f);
  sltest::RunFrames(engine, 1.0f);
  EXPECT_EQ(mover.transform().position(), (platform::Vector3{2, 0, 0}));
  EXPECT_EQ(b.timer, 10);
}

}  // namespace
