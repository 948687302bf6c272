/*
 * Checks that JSON templates reach the physics components intact, in 3D and in 2D. Each test
 * registers the physics components, starts a log capture and an engine, parses a template and
 * instantiates it, then reads the values back through the components' getters. One test runs the
 * same field checks on the instance and on a copy of that instance; the other feeds in a number
 * too large for a float and then steps the world.
 */
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Every physics field set away from its default, as a template writes them.
constexpr const char* kParticle = R"({
  "name": "Particle",
  "components": [
    {"type": "Rigidbody", "mass": 2, "useGravity": false, "isKinematic": true, "drag": 0.5,
     "angularDrag": 0.25, "linearFactor": [1, 0, 0], "angularFactor": [0, 0, 0], "collisionDetection": 1},
    {"type": "SphereCollider", "radius": 0.05, "isTrigger": true, "center": [0, 0.1, 0],
     "friction": 0.2, "bounciness": 0.7, "excludeLayers": ["Line", "Cup"]},
    {"type": "BoxCollider", "size": [1, 2, 3]},
    {"type": "CapsuleCollider", "radius": 0.1, "height": 0.6, "direction": 0},
    {"type": "Rigidbody2D", "gravityScale": 0.5, "isKinematic": true, "freezeRotation": true,
     "drag": 1, "angularDrag": 2},
    {"type": "BoxCollider2D", "size": [2, 0.1], "offset": [0.5, 0], "density": 3, "friction": 0.1,
     "bounciness": 0.3}
  ]
})";

// The expected values repeat kParticle by hand, so the two must change together. The component
// pointers are dereferenced unchecked: a component missing from the object crashes the test
// instead of failing an expectation.
void ExpectParticleFields(const SceneObject& o) {
  const auto& rb = *o.GetComponent<Rigidbody>();
  EXPECT_EQ(rb.mass(), 2);
  EXPECT_FALSE(rb.useGravity());
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_EQ(rb.drag(), 0.5f);
  EXPECT_EQ(rb.angularDrag(), 0.25f);
  EXPECT_EQ(rb.linearFactor(), Vector3(1, 0, 0));
  EXPECT_EQ(rb.angularFactor(), Vector3(0, 0, 0));
  // The template gives this mode as the number 1, so the test also pins that number to the
  // enumerator.
  EXPECT_EQ(rb.collisionDetection(), CollisionDetection::kContinuous);
  const auto& sphere = *o.GetComponent<SphereCollider>();
  EXPECT_EQ(sphere.radius(), 0.05f);
  EXPECT_TRUE(sphere.isTrigger());
  EXPECT_EQ(sphere.center(), Vector3(0, 0.1f, 0));
  EXPECT_EQ(sphere.friction(), 0.2f);
  EXPECT_EQ(sphere.bounciness(), 0.7f);
  EXPECT_EQ(sphere.excludeLayers(), (std::vector<std::string>{"Line", "Cup"}));
  // The box entry names no layers, so the list set on the sphere beside it must not show up here.
  EXPECT_TRUE(o.GetComponent<BoxCollider>()->excludeLayers().empty());
  EXPECT_EQ(o.GetComponent<BoxCollider>()->size(), Vector3(1, 2, 3));
  const auto& capsule = *o.GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule.radius(), 0.1f);
  EXPECT_EQ(capsule.height(), 0.6f);
  EXPECT_EQ(capsule.direction(), 0);
  const auto& rb2 = *o.GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb2.gravityScale(), 0.5f);
  EXPECT_TRUE(rb2.isKinematic());
  EXPECT_TRUE(rb2.freezeRotation());
  EXPECT_EQ(rb2.drag(), 1);
  EXPECT_EQ(rb2.angularDrag(), 2);
  const auto& box2 = *o.GetComponent<BoxCollider2D>();
  EXPECT_EQ(box2.size(), Vector2(2, 0.1f));
  EXPECT_EQ(box2.offset(), Vector2(0.5f, 0));
  EXPECT_EQ(box2.density(), 3);
  EXPECT_EQ(box2.friction(), 0.1f);
  EXPECT_EQ(box2.bounciness(), 0.3f);
}

TEST(PhysicsTemplateTest, TemplatesAndCopiesSetEveryPhysicsField) {
  RegisterPhysicsComponents();
  sltest::LogCapture log;
  Engine engine;
  auto tpl = Template::Parse(kParticle, "Liquid/Particle.json");
  ASSERT_TRUE(tpl);
  SceneObject& particle = Instantiate(*tpl);
  EXPECT_EQ(log.Count(LogLevel::kWarning) + log.Count(LogLevel::kError), 0u) << log.Dump();
  {
    // Both passes fail on the same lines of the helper; the trace tells which object was wrong.
    SCOPED_TRACE("instance");
    ExpectParticleFields(particle);
  }
  {
    SCOPED_TRACE("copy of the live instance");
    // The source here is the live object, not the template, so a field that copying drops shows up
    // even when parsing sets it.
    ExpectParticleFields(Instantiate(particle));
  }
}

// A size beyond the range of a float used to reach Box2D as infinity, which aborts there.
TEST(PhysicsTemplateTest, ASizeBeyondTheRangeOfAFloatKeepsTheDefaultAndTheWorldSteps) {
  RegisterPhysicsComponents();
  sltest::LogCapture log;
  Engine engine;
  // 1e39 fits a double but exceeds the largest float, about 3.4e38.
  auto tpl = Template::Parse(R"({"name": "Wall", "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1e39, 1]}]})",
                             "Level/Wall.json");
  ASSERT_TRUE(tpl);
  SceneObject& wall = Instantiate(*tpl);
  // Exactly one error must match the file, the object and the field, enough to find the bad value.
  EXPECT_EQ(log.Count(LogLevel::kError, {"Level/Wall.json", "Wall", "\"size\""}), 1u) << log.Dump();
  // The whole vector falls back to the default: the valid 1 for y is not kept either.
  EXPECT_EQ(wall.GetComponent<BoxCollider2D>()->size(), BoxCollider2D().size());
  for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
  EXPECT_TRUE(std::isfinite(wall.transform().position().y));
}

}  // namespace
