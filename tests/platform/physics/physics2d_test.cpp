/*
 * Checks 2D ray casts and rigid bodies by building small scenes of box colliders in a live engine
 * and comparing the results with positions worked out by hand. The fixture owns the engine, builds
 * boxes in it and advances it by fixed steps, while the ray casts go through static calls that
 * take no engine. Each test gets a fixture of its own, so objects and layer settings do not carry
 * over between tests. Tests of falling bodies must step the engine before they read a pose; the
 * ray casts are also made with no step after a change.
 */
#include "platform/physics/physics2d.h"

#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;

namespace {

class Physics2DTest : public ::testing::Test {
 protected:
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(engine.settings().fixedStep);
  }

  SceneObject& Box(std::string name, Vector3 position, Vector2 size, int layer = 0,
                   Transform* parent = nullptr) {
    SceneObject& o = engine.CreateObject(std::move(name), parent);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    o.AddComponent<BoxCollider2D>().SetSize(size);
    return o;
  }

  Engine engine;
};

// The boxes are 1 wide and centred at x = 2, 5 and 8, so their near faces lie at 1.5, 4.5 and 7.5,
// and from x = 12 the cup's far face at 8.5 is 3.5 away. They reach up to y = 2, which a ray at y
// = 3 clears. A ray that starts inside a masked box hits at distance 0 with a normal against its
// direction.
TEST_F(Physics2DTest, RaycastSeesOnlyTheMaskedLayers) {
  const int wall = 8, cup = 9;
  Box("Plain", {2, 0, 0}, {1, 4});
  Box("Wall", {5, 0, 0}, {1, 4}, wall);
  Box("Cup", {8, 0, 0}, {1, 4}, cup);
  const uint32_t walls = (1u << wall) | (1u << cup);

  struct Case {
    const char* name;
    Vector2 origin, direction;
    // In world units, whatever the direction's length: the {3, 0} ray still meets the cup at 7.5,
    // not at 2.5.
    float distance;
    uint32_t mask;
    const char* object;  // nullptr: no hit
    float hitDistance;
    Vector2 normal;
  };
  const Case cases[] = {
      {"first box on any layer", {0, 0}, {1, 0}, 20, Physics::kAllLayers, "Plain", 1.5f, {-1, 0}},
      {"walls and cup only", {0, 0}, {1, 0}, 20, walls, "Wall", 4.5f, {-1, 0}},
      {"cup only", {0, 0}, {3, 0}, 20, 1u << cup, "Cup", 7.5f, {-1, 0}},
      {"endless ray", {0, 0}, {1, 0}, Physics::kInfinity, 1u << cup, "Cup", 7.5f, {-1, 0}},
      {"from the far side", {12, 0}, {-1, 0}, 20, walls, "Cup", 3.5f, {1, 0}},
      {"stops short", {0, 0}, {1, 0}, 4, walls, nullptr, 0, {}},
      {"passes above", {0, 3}, {1, 0}, 20, walls, nullptr, 0, {}},
      {"starts inside a wall", {5, 1}, {1, 0}, 20, walls, "Wall", 0, {-1, 0}},
      {"starts inside a box off the mask", {2, 0}, {1, 0}, 20, walls, "Wall", 2.5f, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    if (!c.object) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->sceneObject().name(), c.object);
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
    // The fraction is the hit's share of the ray's length (4.5 of 20 is 0.225), which says nothing
    // for an endless ray.
    if (std::isfinite(c.distance)) {
      EXPECT_NEAR(hit.fraction, c.hitDistance / c.distance, 1e-5f);
    }
    EXPECT_NEAR(hit.point.x, c.origin.x + c.direction.Normalized().x * c.hitDistance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
  }
}

// No step runs between a change and the next cast, so each query itself has to pick up the move,
// the disabling or the new scale.
TEST_F(Physics2DTest, RaycastFollowsCollidersThatMoveOrLeave) {
  SceneObject& wall = Box("Wall", {5, 0, 0}, {1, 4});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  wall.transform().SetPosition({3, 0, 0});
  hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  wall.GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10));
  wall.GetComponent<BoxCollider2D>()->SetEnabled(true);
  // Doubling the width puts the near face at 3 - 1 = 2.
  wall.transform().SetLocalScale({2, 1, 1});
  hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 2, 1e-4f) << "the transform's scale applies to the box";
}

TEST_F(Physics2DTest, BodyWithGravityCarriesItsObjectAndChildren) {
  Box("Floor", {0, -5, 0}, {20, 1});
  // Built as a drawn line is: segments first, the body added to the finished line, the line
  // then moved (here also sideways, to see the body follow a move by code).
  SceneObject& line = engine.CreateObject("Line");
  SceneObject& a = Box("SegmentA", {-1, 0, 0}, {2, 0.1f}, 0, &line.transform());
  SceneObject& b = Box("SegmentB", {1, 0.5f, 0}, {2, 0.1f}, 0, &line.transform());
  b.transform().SetLocalEulerAngles({0, 0, 30});
  Step();
  auto& rb = line.AddComponent<Rigidbody2D>();
  EXPECT_GT(rb.mass(), 0);
  Step();
  line.transform().SetPosition({3, 0, -0.5f});

  Step(25);
  // 26 steps of free fall (the move keeps the velocity), as Box2D integrates them.
  const float n = 26, dt = 0.02f, fallen = 9.81f * dt * dt * n * (n + 1) / 2;
  EXPECT_NEAR(line.transform().position().y, -fallen, 0.01f);
  EXPECT_EQ(line.transform().position().x, 3);
  EXPECT_EQ(line.transform().position().z, -0.5f);
  EXPECT_NEAR(a.transform().position().y, -fallen, 0.01f);
  EXPECT_NEAR(b.transform().position().y, 0.5f - fallen, 0.01f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * dt * n, 0.01f);

  Step(150);  // lands on the floor (top at y = -4.5) and settles
  // With the line at x = 3, SegmentA spans x = 1 to 3, so a ray down at x = 2 meets it and not
  // SegmentB. The collider is the segment's, but the body and transform reported are the parent
  // line's.
  RaycastHit2D hit = Physics2D::Raycast({2, 5}, {0, -1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.Get(), a.GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.rigidbody.Get(), &rb);
  EXPECT_EQ(hit.transform.Get(), &line.transform());
  EXPECT_GT(hit.point.y, -4.5f);
  EXPECT_LT(hit.point.y, -3);
  EXPECT_NEAR(rb.velocity().y, 0, 0.05f);
}

TEST_F(Physics2DTest, BodiesThatDoNotFall) {
  struct Case {
    const char* name;
    void (*setUp)(Rigidbody2D&);
  };
  const Case cases[] = {
      {"kinematic", [](Rigidbody2D& rb) { rb.SetIsKinematic(true); }},
      {"no gravity", [](Rigidbody2D& rb) { rb.SetGravityScale(0); }},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine, so each box gets its own place, 3 units from the last, and
    // cannot touch another.
    x += 3;
    SceneObject& o = Box(c.name, {x, 3, 0}, {1, 1});
    c.setUp(o.AddComponent<Rigidbody2D>());
    Step(30);
    // Compared exactly: a body that does not fall must not drift by even a rounding error.
    EXPECT_EQ(o.transform().position(), Vector3(x, 3, 0));
  }
}

// Both boxes start above the same floor, so the landing one shows that the floor holds bodies and
// that only the layer pair lets the other through. It rests at 0.5 + 0.5 = 1, while 100 steps of
// free fall take the blocked one almost 20 units down, far past -2.
TEST_F(Physics2DTest, LayerMatrixLetsBodiesFallThrough) {
  engine.settings().SetLayersCollide(8, 9, false);
  Box("Floor", {0, 0, 0}, {10, 1}, 9);
  SceneObject& blocked = Box("Blocked", {-2, 2, 0}, {1, 1}, 8);
  blocked.AddComponent<Rigidbody2D>();
  SceneObject& landing = Box("Landing", {2, 2, 0}, {1, 1}, 0);
  landing.AddComponent<Rigidbody2D>();
  Step(100);
  EXPECT_LT(blocked.transform().position().y, -2);
  EXPECT_NEAR(landing.transform().position().y, 1, 0.05f);
}

}  // namespace
