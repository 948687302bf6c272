// Piles and fast droplets as the dispenser makes them: small light spheres that heap up in a box
// of walls must keep their size (the solver settings, the solve in the plane), a fast one must not pass
// through a drawn line (continuous collision through the broad phase's ray tree), one whose centre got inside
// a line is pushed out in its plane, and a pile the world was told to expect grows no memory.

#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "tests/support/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace platform;

namespace {

constexpr float kRadius = 0.06f;  // the particle template's solid sphere
constexpr float kStep = 0.02f;
constexpr int kRows = 25;

SceneObject& Wall(Engine& e, Vector3 at, Vector3 size) {
  SceneObject& o = e.CreateObject("Wall");
  o.transform().SetPosition(at);
  o.AddComponent<BoxCollider>().SetSize(size);
  return o;
}

// A box of walls open at the top, 0.3 thick, its inside `width` wide from y = 0 up to `height`.
void Box(Engine& e, float width, float height) {
  const float wall = 0.3f;
  Wall(e, {0, -wall / 2, 0}, {width + 2 * wall, wall, 1});
  Wall(e, {-(width + wall) / 2, height / 2, 0}, {wall, height, 1});
  Wall(e, {(width + wall) / 2, height / 2, 0}, {wall, height, 1});
}

SceneObject& Droplet(Engine& e, Vector3 at) {
  SceneObject& o = e.CreateObject("Droplet");
  o.transform().SetPosition(at);
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetMass(0.02f);
  rb.SetDrag(2);
  rb.SetAngularDrag(0.5f);
  rb.SetCollisionDetection(CollisionDetection::kContinuous);
  auto& c = o.AddComponent<SphereCollider>();
  c.SetRadius(kRadius);
  c.SetFriction(0.1f);
  return o;
}

// A box 12 diameters wide filled kRows rows deep: the bottom rows carry the weight of the others,
// which the world's 20 iterations hold only because sphere pairs keep their contact points from
// step to step (with Bullet's own sphere pairs, made anew each step, 30 are needed).
TEST(PhysicsPile, ADeepPileKeepsItsParticlesApartAndInsideTheWalls) {
  Engine engine;
  const float width = 24 * kRadius, height = 8;
  Box(engine, width, height);
  std::vector<SceneObject*> drops;
  const float pitch = 2.1f * kRadius;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < 11; ++col) {
      const float x = -width / 2 + kRadius * 1.5f + pitch * float(col) + (row % 2 ? kRadius : 0);
      drops.push_back(&Droplet(engine, {x, kRadius + pitch * float(row), 0}));
    }
  for (int i = 0; i < 250; ++i) engine.Frame(kStep);

  std::vector<float> nearest;
  int outside = 0;
  for (const SceneObject* a : drops) {
    const Vector3 p = a->transform().position();
    if (p.y < 0 || std::abs(p.x) > width / 2) ++outside;
    float best = std::numeric_limits<float>::max();
    for (const SceneObject* b : drops)
      if (a != b) best = std::min(best, Vector3::Distance(p, b->transform().position()));
    nearest.push_back(best);
  }
  std::nth_element(nearest.begin(), nearest.begin() + nearest.size() / 2, nearest.end());
  EXPECT_GE(nearest[nearest.size() / 2], 0.9f * 2 * kRadius) << "median nearest-neighbour distance";
  EXPECT_EQ(outside, 0) << "particles pushed through the floor or a wall";
  // Its bodies move in the plane, so every group of it was solved there (detail/plane_solver.h).
  const auto* solver =
      dynamic_cast<const detail::PlaneSolver*>(detail::World3D::Of(engine).bullet().getConstraintSolver());
  ASSERT_NE(solver, nullptr);
  EXPECT_GT(solver->planeGroups(), 0u);
  EXPECT_EQ(solver->bulletGroups(), 0u);
}

// A droplet that falls fast onto a drawn line (0.1 thick, committed at z = -0.5) rests on it.
TEST(PhysicsPile, AFastDropletStopsOnAThinLine) {
  for (const float speed : {8.0f, 15.0f, 30.0f}) {
    SCOPED_TRACE(speed);
    Engine engine;
    Wall(engine, {0, 0, -0.5f}, {2, 0.1f, 1});
    // Other objects in the world, so that a sweep has more than the line to look at.
    for (int i = 0; i < 20; ++i) Wall(engine, {-10 + float(i), -5, 0}, {0.5f, 0.5f, 1});
    SceneObject& d = Droplet(engine, {0, 1, 0});
    d.GetComponent<Rigidbody>()->SetVelocity({0, -speed, 0});
    for (int i = 0; i < 60; ++i) engine.Frame(kStep);
    EXPECT_NEAR(d.transform().position().y, 0.05f + kRadius, 0.02f);
  }
}

// A committed line lies at z = -0.5 and is one deep: its front face is the droplets' plane. A
// droplet whose centre got inside it (a particle turns solid a step after its trigger touched)
// must leave through the nearer face in the plane, not sink through along the locked z axis.
TEST(PhysicsPile, ADropletInsideALineIsPushedOutOnTop) {
  Engine engine;
  Wall(engine, {0, 0, -0.5f}, {2, 0.1f, 1});
  SceneObject& d = Droplet(engine, {0, 0.03f, 0});
  for (int i = 0; i < 30; ++i) engine.Frame(kStep);
  EXPECT_NEAR(d.transform().position().y, 0.05f + kRadius, 0.01f);
}

}  // namespace

// A pile of droplets that the world was told to expect (Physics::Reserve, as a pool does when it
// is filled) pours and settles without the heap growing: the world's lists, its contact scan and
// Bullet's arrays and blocks were made beforehand.
TEST(PhysicsPile, APileTheWorldWasToldToExpectPoursWithoutGrowingTheHeap) {
  if (!sltest::kHeapReadable) GTEST_SKIP() << "the sanitizer owns the heap";
  constexpr int kDrops = 240;
  Engine engine;
  const float width = 24 * kRadius, height = 8;
  Box(engine, width, height);
  std::vector<SceneObject*> drops;
  for (int i = 0; i < kDrops; ++i) {
    drops.push_back(&Droplet(engine, {0, 0, 0}));
    drops.back()->SetActive(false);
  }
  Physics::Reserve(*drops.front(), kDrops);
  size_t before = 0;
  // The first three pour before the count starts: what the engine keeps for any activation is
  // made then, and Bullet's arrays exist (small).
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 2) before = sltest::HeapInUse();
    if (frame % 2 == 0 && frame / 2 < kDrops / 3)
      for (int k = 0; k < 3; ++k) {  // three side by side every other frame
        SceneObject& d = *drops[size_t(frame / 2 * 3 + k)];
        d.transform().SetPosition({(float(k) - 1) * 2.2f * kRadius, 4, 0});
        d.SetActive(true);
      }
    engine.Frame(kStep);
  }
  EXPECT_LE(sltest::HeapInUse(), before) << "bytes in use grew while pouring";
  int resting = 0;
  for (const SceneObject* d : drops) resting += d->transform().position().y < height ? 1 : 0;
  EXPECT_EQ(resting, kDrops) << "every droplet poured into the box";
}
