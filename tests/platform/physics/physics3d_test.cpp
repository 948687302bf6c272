#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Records the entry callbacks its object receives.
class Recorder : public Component {
  SL_COMPONENT(Recorder)

 public:
  std::vector<std::string> triggers;  // names of the other colliders' objects
  std::vector<Contact> contacts;
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.sceneObject().name()); }
  void OnContactEnter(const Contact& c) override { contacts.push_back(c); }
};

// The helpers work on the current engine: the fixture's, or one a case makes for itself.
class Physics3DTest : public ::testing::Test {
 protected:
  static void Step(int steps = 1) {
    Engine& e = Engine::Current();
    for (int i = 0; i < steps; ++i) e.Frame(e.settings().fixedStep);
  }

  static SceneObject& Ball(std::string name, Vector3 position, float radius = 0.5f) {
    SceneObject& o = Engine::Current().CreateObject(std::move(name));
    o.transform().SetPosition(position);
    o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>().SetRadius(radius);
    return o;
  }

  static SceneObject& Block(std::string name, Vector3 position, Vector3 size, Transform* parent = nullptr) {
    SceneObject& o = Engine::Current().CreateObject(std::move(name), parent);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
  }

  // A unit ball dropped onto the unit-thick floor at y = 0 rests on it, touching it once, or falls
  // through it untouched.
  static void ExpectLanded(const SceneObject& ball, const Recorder& rec, bool lands) {
    if (lands) {
      EXPECT_NEAR(ball.transform().position().y, 1, 0.02f);
      EXPECT_EQ(rec.contacts.size(), 1u);
    } else {
      EXPECT_LT(ball.transform().position().y, -2);
      EXPECT_TRUE(rec.contacts.empty());
    }
  }

  Engine engine;
};

TEST_F(Physics3DTest, SphereFallsUnderGravityAndRestsOnABox) {
  struct Case {
    const char* name;
    float scale;
  };
  for (const Case& c : {Case{"unit", 1}, Case{"scaled", 2}}) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    Block("Floor", {0, 0, 0}, {6, 1, 6});
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    ball.transform().SetLocalScale({c.scale, c.scale, c.scale});
    auto& rec = ball.AddComponent<Recorder>();

    Step(25);  // 0.5 s of free fall: y = 5 - g t^2 / 2
    EXPECT_NEAR(ball.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.08f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().y, -4.0f);

    Step(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f + 0.5f * c.scale, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, 0, 0.05f);
    ASSERT_EQ(rec.contacts.size(), 1u) << "a resting contact enters once";
    EXPECT_EQ(rec.contacts[0].otherObject.Get(), fresh.FindObject("Floor"));
    EXPECT_FALSE(rec.contacts[0].otherRigidbody);
    EXPECT_NEAR(rec.contacts[0].normal.y, 1, 1e-3f);
  }
}

TEST_F(Physics3DTest, ShapesRestOnTheirScaledExtents) {
  struct Case {
    const char* name;
    void (*add)(SceneObject&);
    Vector3 scale;
    float restY;     // of the object's centre, on a floor whose top is at 0.5
    float turn = 0;  // about z, degrees
  };
  const Case cases[] = {
      {"box",
       [](SceneObject& o) {
         o.AddComponent<BoxCollider>().SetSize({1, 2, 1});
       },
       {1, 1, 1},
       1.5f},
      {"box scaled",
       [](SceneObject& o) {
         o.AddComponent<BoxCollider>().SetSize({1, 2, 1});
       },
       {1, 0.5f, 1},
       1.0f},
      {"box off centre",
       [](SceneObject& o) {
         auto& b = o.AddComponent<BoxCollider>();
         b.SetCenter({0, -0.5f, 0});
       },
       {1, 1, 1},
       1.5f},
      {"upright capsule", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(); }, {1, 1, 1}, 1.5f},
      {"lying capsule",
       [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetDirection(0); },
       {1, 1, 1},
       1.0f},
      {"capsule scaled across",
       [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetDirection(0); },
       {1, 2, 1},
       1.5f},
      {"sphere scaled unevenly", [](SceneObject& o) { o.AddComponent<SphereCollider>(); }, {1, 3, 1}, 2.0f},
      {"capsule on x turned upright, scaled along it",
       [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetDirection(0); },
       {2, 1, 1},
       2.5f,
       90},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = engine.CreateObject(c.name);
    o.transform().SetPosition({x += 5, 4, 0});
    o.transform().SetLocalScale(c.scale);
    o.transform().SetEulerAngles({0, 0, c.turn});
    o.AddComponent<Rigidbody>().SetAngularFactor({0, 0, 0});
    c.add(o);
  }
  Block("Floor", {20, 0, 0}, {60, 1, 6});
  Step(150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(engine.FindObject(c.name)->transform().position().y, c.restY, 0.02f);
  }
}

TEST_F(Physics3DTest, RestingBodySleepsUntilItsSupportMoves) {
  SceneObject& floor = Block("Floor", {0, 0, 0}, {6, 1, 6});
  SceneObject& ball = Ball("Ball", {0, 2, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  Step(250);
  EXPECT_TRUE(rb.IsSleeping());
  const Vector3 rest = ball.transform().position();
  floor.transform().SetPosition({0, -3, 0});  // a static moved by code
  Step(10);
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_LT(ball.transform().position().y, rest.y - 0.1f);
}

// A trigger is no part of its body: switching it off leaves the body in Bullet as it was (a
// resting body stays asleep), while switching off its solid takes the body's shape away.
TEST_F(Physics3DTest, ATriggerLeavingItsBodyLeavesTheBodyAlone) {
  Block("Floor", {0, 0, 0}, {6, 1, 6});
  SceneObject& ball = Ball("Ball", {0, 2, 0});
  auto& sensor = ball.AddComponent<SphereCollider>();
  sensor.SetRadius(0.8f);
  sensor.SetIsTrigger(true);
  auto& rb = *ball.GetComponent<Rigidbody>();
  Step(250);
  ASSERT_TRUE(rb.IsSleeping());
  const Vector3 rest = ball.transform().position();
  sensor.SetEnabled(false);
  Step(5);
  EXPECT_TRUE(rb.IsSleeping());
  EXPECT_EQ(ball.transform().position(), rest);
  ball.GetComponent<SphereCollider>()->SetEnabled(false);  // the first one: the solid
  Step(20);
  EXPECT_LT(ball.transform().position().y, rest.y - 0.1f);
}

// A body whose only collider is a trigger falls through what it meets: it pushes nothing, is
// pushed by nothing, reports its entries, and turns solid like any body when a solid joins it.
TEST_F(Physics3DTest, ABodyThatIsOnlyATriggerPassesThroughAndCanTurnSolid) {
  Block("Floor", {0, 0, 0}, {6, 1, 6});
  SceneObject& resting = Ball("Resting", {0, 0.6f, 0}, 0.1f);
  auto& restingRb = *resting.GetComponent<Rigidbody>();
  Step(100);
  const Vector3 rest = resting.transform().position();
  ASSERT_NEAR(rest.y, 0.6f, 0.01f);

  SceneObject& ghost = Engine::Current().CreateObject("Ghost");
  ghost.transform().SetPosition({0.05f, 2, 0});
  auto& rb = ghost.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  auto& sensor = ghost.AddComponent<SphereCollider>();
  sensor.SetRadius(0.15f);
  sensor.SetIsTrigger(true);
  auto& solid = ghost.AddComponent<SphereCollider>();
  solid.SetRadius(0.1f);
  solid.SetEnabled(false);
  auto& rec = ghost.AddComponent<Recorder>();
  rb.SetVelocity({0, -2, 0});
  for (int i = 0; i < 40; ++i) {  // 0.8 s at 2 a second: through the resting ball and into the floor
    restingRb.WakeUp();           // awake, it would move if anything pushed it
    Step();
  }
  EXPECT_NEAR(ghost.transform().position().y, 2 - 2 * 0.8f, 0.02f);
  EXPECT_NEAR(rb.velocity().y, -2, 1e-3f);
  EXPECT_NEAR((resting.transform().position() - rest).Length(), 0, 1e-4f) << "a trigger pushes nothing";
  EXPECT_EQ(rec.triggers, (std::vector<std::string>{"Resting", "Floor"}));

  // Solid from here: it stops falling through and rests on the floor.
  ghost.transform().SetPosition({2, 2, 0});
  sensor.SetEnabled(false);
  solid.SetEnabled(true);
  rb.SetUseGravity(true);
  rb.SetVelocity({0, 0, 0});
  Step(150);
  EXPECT_NEAR(ghost.transform().position().y, 0.6f, 0.01f);
  EXPECT_NEAR(ghost.transform().position().x, 2, 1e-3f);
}

TEST_F(Physics3DTest, ColliderJoinsTheBodyItIsMovedUnder) {
  Block("Floor", {0, 0, 0}, {20, 1, 6});
  SceneObject& cart = Ball("Cart", {0, 1, 0});
  SceneObject& crate = Block("Crate", {5, 3, 0}, {1, 1, 1});
  Step(5);
  EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  crate.transform().SetParent(&cart.transform());
  cart.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
  Step(10);
  EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), cart.GetComponent<Rigidbody>());
  EXPECT_GT(crate.transform().position().x, 5.2f) << "it rides the body now";
}

TEST_F(Physics3DTest, GravityFollowsTheProjectSettings) {
  SceneObject& ball = Ball("Ball", {0, 50, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  Step(10);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);
  engine.settings().gravity = {2, 0, 0};
  Step(10);
  EXPECT_NEAR(rb.velocity().x, 2 * 0.2f, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);
}

TEST_F(Physics3DTest, MaterialsAverageFrictionAndBounciness) {
  struct Case {
    const char* name;
    float friction[2];    // the floor's, the box's
    float bounciness[2];  // the floor's, the ball's
    float slide;          // how far a box thrown at 3 units/s slides in 2 s
    float bounce;         // how high a ball dropped from 2 units comes back
  };
  // Sliding: v^2 / (2 mu g) with mu the average; bouncing: h e^2 with e the average.
  const Case cases[] = {
      {"slippery", {0, 0}, {0, 0}, 3 * 2.0f, 0},  // keeps going for the 2 s
      {"rough", {1, 1}, {1, 1}, 9 / (2 * 9.81f), 2},
      {"averaged", {0, 1}, {0, 1}, 9 / (2 * 0.5f * 9.81f), 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    Block("Floor", {0, 0, 0}, {40, 1, 6}).GetComponent<BoxCollider>()->SetFriction(c.friction[0]);
    SceneObject& box = Block("Box", {-10, 1, 0}, {1, 1, 1});
    box.GetComponent<BoxCollider>()->SetFriction(c.friction[1]);
    box.AddComponent<Rigidbody>().SetAngularFactor({0, 0, 0});
    SceneObject& bouncer = Block("Bouncer", {10, 0, 0}, {4, 1, 4});
    bouncer.transform().SetPosition({10, 0, 0});
    bouncer.GetComponent<BoxCollider>()->SetBounciness(c.bounciness[0]);
    SceneObject& ball = Ball("Ball", {10, 3, 0});
    ball.GetComponent<SphereCollider>()->SetBounciness(c.bounciness[1]);
    Step(2);  // the box settles on the floor first
    box.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    float highest = 0;
    bool bounced = false;
    for (int i = 0; i < 100; ++i) {
      Step();
      const float y = ball.transform().position().y - 1;  // height of its bottom above the bouncer
      if (ball.GetComponent<Rigidbody>()->velocity().y > 0.5f) bounced = true;
      if (bounced) highest = std::max(highest, y);
    }
    EXPECT_NEAR(box.transform().position().x + 10, c.slide, 0.15f);
    EXPECT_NEAR(highest, c.bounce, 0.2f);
  }
}

TEST_F(Physics3DTest, CompoundChildrenMeetByTheirOwnLayers) {
  engine.settings().SetLayersCollide(8, 9, false);
  Block("Floor", {0, 0, 0}, {20, 1, 6}).SetLayer(9);
  // Feet on a layer the floor ignores hang below the pads that the floor holds up.
  SceneObject& crate = engine.CreateObject("Crate");
  crate.transform().SetPosition({0, 4, 0});
  crate.AddComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    Block("Pad", {x, 4, 0}, {1, 1, 1}, &crate.transform());
    Block("Foot", {x, 3, 0}, {1, 1, 1}, &crate.transform()).SetLayer(8);
  }
  Step(150);
  EXPECT_NEAR(crate.transform().position().y, 1, 0.02f);
}

TEST_F(Physics3DTest, KinematicBodyStaysPutAndFollowsItsTransform) {
  SceneObject& ball = Ball("Ball", {0, 5, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  Step(50);
  EXPECT_EQ(ball.transform().position(), Vector3(0, 5, 0));

  ball.transform().SetPosition({2, 5, 0});
  Step();
  EXPECT_EQ(ball.transform().position(), Vector3(2, 5, 0));
  // A ray sees it where its transform put it.
  auto hit = Physics::Raycast({2, 10, 0}, Vector3::Down());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

  // Released and thrown within one frame, as a pooled particle is.
  rb.SetUseGravity(false);
  rb.SetIsKinematic(false);
  rb.SetVelocity({0, -4, 0});
  ball.SetLayer(3);  // the pool puts it on its outlet's layer last
  Step(10);
  EXPECT_NEAR(ball.transform().position().y, 5 - 4 * 0.2f, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, -4, 1e-4f);
}

TEST_F(Physics3DTest, LayerMatrixDecidesWhetherBodiesMeet) {
  struct Case {
    const char* name;
    int ballLayer;
    int laterLayer;  // the layer the ball is moved to after one step (-1: kept)
    bool lands;
  };
  const Case cases[] = {
      {"same layer", 8, -1, true},
      {"blocked pair", 9, -1, false},
      {"moved off the blocked layer", 9, 8, true},
      {"moved onto the blocked layer", 8, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    fresh.settings().SetLayersCollide(8, 9, false);
    Block("Floor", {0, 0, 0}, {6, 1, 6}).SetLayer(8);
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    ball.SetLayer(c.ballLayer);
    auto& rec = ball.AddComponent<Recorder>();
    Step();
    if (c.laterLayer >= 0) ball.SetLayer(c.laterLayer);
    Step(100);
    ExpectLanded(ball, rec, c.lands);
  }
}

// A collider that excludes a layer never meets that layer, from either side, whatever the matrix
// says; the others it meets as before, and ray casts still see it.
TEST_F(Physics3DTest, ExcludedLayersAreNeverMetFromEitherSide) {
  struct Case {
    const char* name;
    bool ballExcludes, floorExcludes;  // "Floor" layer / "Ball" layer
    bool sensorExcludes;               // the ball's trigger excludes "Floor"
    bool lands, sensed;
  };
  const Case cases[] = {
      {"nothing excluded", false, false, false, true, true},
      {"the ball excludes the floor", true, false, false, false, true},
      {"the floor excludes the ball: its solid and its sensor", false, true, false, false, false},
      {"only the sensor excludes the floor", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    fresh.settings().layers[8] = "Floor";
    fresh.settings().layers[9] = "Ball";
    SceneObject& floor = Block("Floor", {0, 0, 0}, {6, 1, 6});
    floor.SetLayer(8);
    if (c.floorExcludes) floor.GetComponent<BoxCollider>()->SetExcludeLayers({"Ball", "NoSuchLayer"});
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    ball.SetLayer(9);
    if (c.ballExcludes) ball.GetComponent<SphereCollider>()->SetExcludeLayers({"Floor"});
    auto& sensor = ball.AddComponent<SphereCollider>();
    sensor.SetRadius(0.7f);
    sensor.SetIsTrigger(true);
    if (c.sensorExcludes) sensor.SetExcludeLayers({"Floor"});
    auto& rec = ball.AddComponent<Recorder>();
    Step(100);
    EXPECT_EQ(rec.triggers.size(), c.sensed ? 1u : 0u);
    ExpectLanded(ball, rec, c.lands);
    const auto hit = Physics::Raycast({5, 0.2f, 0}, {-1, 0, 0}, 10, 1u << 8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), &floor);
  }
}

TEST_F(Physics3DTest, TriggerEntryReachesBothSidesAndTheBodyObjectOnce) {
  // A ghost: a body without gravity whose only collider is a trigger on a child.
  SceneObject& ghost = engine.CreateObject("Ghost");
  ghost.transform().SetPosition({0, 3, 0});
  auto& rb = ghost.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  auto& onGhost = ghost.AddComponent<Recorder>();
  SceneObject& sensor = engine.CreateObject("Sensor", &ghost.transform());
  auto& sphere = sensor.AddComponent<SphereCollider>();
  sphere.SetRadius(0.2f);
  sphere.SetIsTrigger(true);
  auto& onSensor = sensor.AddComponent<Recorder>();
  // A solid core on the same body, on a layer that meets the sensor's but not the floor's or
  // the zone's: the body's own trigger does not report it.
  engine.settings().SetLayersCollide(8, 9, false);
  SceneObject& core = engine.CreateObject("Core", &ghost.transform());
  core.SetLayer(8);
  core.AddComponent<SphereCollider>().SetRadius(0.1f);
  SceneObject& floor = Block("Floor", {0, 0, 0}, {4, 0.5f, 4});
  floor.SetLayer(9);
  auto& onFloor = floor.AddComponent<Recorder>();
  // A trigger zone on the ghost's way: two triggers do not report each other.
  SceneObject& zone = Block("Zone", {0, 1.5f, 0}, {4, 0.5f, 4});
  zone.SetLayer(9);
  zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto& onZone = zone.AddComponent<Recorder>();

  rb.SetVelocity({0, -4, 0});
  Step(60);  // passes through the zone and the floor and goes on below

  EXPECT_LT(ghost.transform().position().y, -1);
  EXPECT_EQ(onSensor.triggers, std::vector<std::string>{"Floor"});
  EXPECT_EQ(onGhost.triggers, std::vector<std::string>{"Floor"});
  EXPECT_EQ(onFloor.triggers, std::vector<std::string>{"Sensor"});
  EXPECT_TRUE(onZone.triggers.empty());
  EXPECT_TRUE(onSensor.contacts.empty() && onFloor.contacts.empty()) << "triggers never give contacts";
}

TEST_F(Physics3DTest, ContactEntryNamesTheOtherRigidBodysObject) {
  SceneObject& floor = Block("Floor", {0, 0, 0}, {6, 1, 6});
  auto& onFloor = floor.AddComponent<Recorder>();
  // A crate whose collider sits on an offset child: the two move as one compound body.
  SceneObject& crate = engine.CreateObject("Crate");
  crate.transform().SetPosition({0, 3, 0});
  auto& rb = crate.AddComponent<Rigidbody>();
  auto& onCrate = crate.AddComponent<Recorder>();
  SceneObject& shell = Block("Shell", {0, 0, 0}, {1, 1, 1}, &crate.transform());
  shell.transform().SetLocalPosition({1, 0, 0});
  auto& onShell = shell.AddComponent<Recorder>();

  Step(100);

  EXPECT_NEAR(shell.transform().position().y, 1, 0.02f);
  EXPECT_NEAR(shell.transform().position().x, 1, 1e-3f) << "the child moves with the body";
  ASSERT_EQ(onFloor.contacts.size(), 1u);
  const Contact& seen = onFloor.contacts[0];
  EXPECT_EQ(seen.otherObject.Get(), &crate);
  EXPECT_EQ(seen.otherTransform.Get(), &crate.transform());
  EXPECT_EQ(seen.otherRigidbody.Get(), &rb);
  EXPECT_EQ(seen.otherCollider.Get(), shell.GetComponent<BoxCollider>());
  EXPECT_EQ(seen.collider.Get(), floor.GetComponent<BoxCollider>());
  EXPECT_NEAR(seen.normal.y, -1, 1e-3f);
  EXPECT_NEAR(seen.point.y, 0.5f, 0.1f);  // on the floor's top, give or take the impact's overlap
  for (Recorder* r : {&onCrate, &onShell}) {
    ASSERT_EQ(r->contacts.size(), 1u);
    EXPECT_EQ(r->contacts[0].otherObject.Get(), &floor);
    EXPECT_FALSE(r->contacts[0].otherRigidbody);
    EXPECT_NEAR(r->contacts[0].normal.y, 1, 1e-3f);
  }
}

TEST_F(Physics3DTest, ColliderOutOfTheWorldGivesNoCallbacksAndCountsAgainWhenBack) {
  struct Case {
    const char* name;
    void (*set)(SceneObject&, bool on);
  };
  const Case cases[] = {
      {"collider disabled",
       [](SceneObject& o, bool on) { o.GetComponent<SphereCollider>()->SetEnabled(on); }},
      {"object deactivated", [](SceneObject& o, bool on) { o.SetActive(on); }},
      {"rigid body disabled", [](SceneObject& o, bool on) { o.GetComponent<Rigidbody>()->SetEnabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    SceneObject& zone = Block("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& onZone = zone.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball.GetComponent<Rigidbody>()->SetIsKinematic(true);
    c.set(ball, false);
    Step(10);
    EXPECT_TRUE(onZone.triggers.empty());
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10, Physics::kAllLayers,
                                  QueryTriggerInteraction::kIgnore));

    c.set(ball, true);
    Step(10);
    EXPECT_EQ(onZone.triggers, std::vector<std::string>{"Ball"});
    // Out and back between two steps, still inside: a new entry.
    c.set(ball, false);
    c.set(ball, true);
    Step(3);
    EXPECT_EQ(onZone.triggers, (std::vector<std::string>{"Ball", "Ball"}));
  }
}

TEST_F(Physics3DTest, AHairsGapDoesNotStartANewEntry) {
  // Bullet keeps contact points for a pair a hair apart; the pair stays touching through them
  // (a resting contact hovering around zero does not enter again and again).
  SceneObject& zone = Block("Zone", {0, 0, 0}, {2, 2, 2});
  zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto& onZone = zone.AddComponent<Recorder>();
  SceneObject& ball = Ball("Ball", {0, 1.2f, 0}, 0.25f);
  ball.GetComponent<Rigidbody>()->SetIsKinematic(true);
  Step(2);
  ASSERT_EQ(onZone.triggers.size(), 1u);
  ball.transform().SetPosition({0, 1.253f, 0});  // 0.003 above the zone
  Step(2);
  ball.transform().SetPosition({0, 1.2f, 0});
  Step(2);
  EXPECT_EQ(onZone.triggers.size(), 1u);
  ball.transform().SetPosition({0, 2, 0});  // clearly out
  Step(2);
  ball.transform().SetPosition({0, 1.2f, 0});
  Step(2);
  EXPECT_EQ(onZone.triggers.size(), 2u);
}

// Two spheres: Bullet drops their contact point as soon as a gap opens, but keeps the pair while
// their boxes (widened by its contact margin) overlap; the pair stays touching through such a
// gap and enters again only after it parted further.
TEST_F(Physics3DTest, SpheresAGapApartStayTouchingWhileBulletKeepsThePair) {
  struct Case {
    const char* name;
    float gap;
    size_t entries;
  };
  for (const Case& c : {Case{"a hundredth apart", 0.01f, 1}, Case{"clearly apart", 0.5f, 2}}) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    fresh.CreateObject("Still").AddComponent<SphereCollider>().SetRadius(0.25f);  // static
    SceneObject& ball = Ball("Ball", {0.5f, 0, 0}, 0.25f);                        // just touching
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    auto& rec = ball.AddComponent<Recorder>();
    Step(2);
    ASSERT_EQ(rec.contacts.size(), 1u);
    ball.transform().SetPosition({0.5f + c.gap, 0, 0});
    Step(3);
    ball.transform().SetPosition({0.5f, 0, 0});
    Step(2);
    EXPECT_EQ(rec.contacts.size(), c.entries);
  }
}

// Returns itself to a pool on its first contact, as an absorbed particle does.
class Absorbed : public Component {
  SL_COMPONENT(Absorbed)

 public:
  int count = 0;
  void OnContactEnter(const Contact&) override {
    ++count;
    sceneObject().SetActive(false);
  }
};

// Destroys whatever touches it.
class Crusher : public Component {
  SL_COMPONENT(Crusher)

 public:
  void OnContactEnter(const Contact& c) override { Destroy(*c.otherObject); }
};

// Writes "object<-other" for each contact entry into a list that outlives it.
class Witness : public Component {
  SL_COMPONENT(Witness)

 public:
  std::vector<std::string>* heard = nullptr;
  void OnContactEnter(const Contact& c) override {
    heard->push_back(sceneObject().name() + "<-" + c.otherObject->name());
  }
};

TEST_F(Physics3DTest, CallbacksThatDisableOrDestroyDoNotBreakTheRest) {
  std::vector<std::string> heard;
  // Two floor tiles meet under the first ball: it touches both in the same step.
  Block("TileA", {-1, 0, 0}, {2, 1, 2});
  Block("TileB", {1, 0, 0}, {2, 1, 2});
  SceneObject& absorbed = Ball("Absorbed", {0, 1.2f, 0});
  auto& absorb = absorbed.AddComponent<Absorbed>();
  absorbed.AddComponent<Witness>().heard = &heard;
  // Three balls land together on a floor that destroys them. The crusher is older than the
  // balls, so its side of each entry is told first.
  SceneObject& crusher = Block("Crusher", {10, 0, 0}, {6, 1, 2});
  crusher.AddComponent<Crusher>();
  crusher.AddComponent<Witness>().heard = &heard;
  std::vector<Ref<SceneObject>> crushed;
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = Ball("Crushed", {8.5f + 1.5f * i, 1.2f, 0});
    b.AddComponent<Witness>().heard = &heard;
    crushed.emplace_back(b);
  }

  Step(30);

  EXPECT_EQ(absorb.count, 1);
  EXPECT_FALSE(absorbed.activeSelf());
  for (const Ref<SceneObject>& b : crushed) EXPECT_FALSE(b);
  // Once a collider has left, the rest of its entry is not delivered, on either side.
  EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(Physics3DTest, RaycastFiltersByLayerMaskAndTriggers) {
  engine.settings().layers[8] = "Near";
  engine.settings().layers[9] = "Far";
  SceneObject& zone = Block("Zone", {3, 0, 0}, {1, 1, 1});
  zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
  Block("Wall", {6, 0, 0}, {1, 4, 4}).SetLayer(8);
  // A kinematic body whose collider is on a child: the hit names the body's object.
  SceneObject& cart = engine.CreateObject("Cart");
  cart.transform().SetPosition({9, 0, 0});
  cart.AddComponent<Rigidbody>().SetIsKinematic(true);
  Block("Bumper", {9, 0, 0}, {1, 1, 1}, &cart.transform()).SetLayer(9);

  const uint32_t near = 1u << 8, far = 1u << 9;
  struct Case {
    const char* name;
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* object;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {"everything", Physics::kInfinity, Physics::kAllLayers, QueryTriggerInteraction::kCollide, "Zone",
       2.5f},
      {"triggers ignored", Physics::kInfinity, Physics::kAllLayers, QueryTriggerInteraction::kIgnore, "Wall",
       5.5f},
      {"far layer only", Physics::kInfinity, far, QueryTriggerInteraction::kCollide, "Cart", 8.5f},
      {"no layer", Physics::kInfinity, 0, QueryTriggerInteraction::kCollide, nullptr, 0},
      {"too short", 5, near | far, QueryTriggerInteraction::kCollide, nullptr, 0},
      {"long enough", 5.6f, near | far, QueryTriggerInteraction::kCollide, "Wall", 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = Physics::Raycast(Ray({0, 0, 0}, {2, 0, 0}), c.maxDistance, c.mask, c.triggers);
    if (!c.object) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
  }

  auto all = Physics::RaycastAll({0, 0, 0}, Vector3::Right());
  std::vector<std::string> names;
  for (const RaycastHit& h : all) names.push_back(h.collider->sceneObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Wall", "Bumper"}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Zero())) << "a zero direction finds nothing";
}

// The positions and rotations of every ball after a run, as raw bits.
std::vector<uint32_t> RunPile(int balls, int steps) {
  Engine engine;
  SceneObject& floor = engine.CreateObject("Floor");
  floor.AddComponent<BoxCollider>().SetSize({8, 1, 4});
  SceneObject& ramp = engine.CreateObject("Ramp");
  ramp.transform().SetPosition({-1, 3, 0});
  ramp.transform().SetEulerAngles({0, 0, -25});
  ramp.AddComponent<BoxCollider>().SetSize({4, 0.2f, 4});
  std::vector<SceneObject*> all;
  for (int i = 0; i < balls; ++i) {
    SceneObject& b = engine.CreateObject("Ball");
    b.transform().SetPosition({-2.5f + 0.37f * float(i % 12), 5 + 0.41f * float(i / 12), 0});
    b.AddComponent<Rigidbody>().SetDrag(0.1f);
    b.AddComponent<SphereCollider>().SetRadius(0.15f);
    all.push_back(&b);
  }
  for (int s = 0; s < steps; ++s) {
    // Pool churn: a few balls leave and come back at the top.
    if (s % 20 == 10) {
      for (int i = s % balls; i < balls; i += 7) all[size_t(i)]->SetActive(false);
      for (int i = s % balls; i < balls; i += 7) {
        all[size_t(i)]->transform().SetPosition({0.1f * float(i % 5), 6, 0});
        all[size_t(i)]->SetActive(true);
      }
    }
    engine.Frame(engine.settings().fixedStep);
  }
  std::vector<uint32_t> bits;
  for (SceneObject* b : all) {
    const Vector3 p = b->transform().position();
    const Quaternion q = b->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      bits.push_back(u);
    }
  }
  return bits;
}

TEST(Physics3DDeterminism, IdenticalRunsGiveIdenticalPosesBitForBit) {
  const std::vector<uint32_t> first = RunPile(60, 200);
  const std::vector<uint32_t> second = RunPile(60, 200);
  EXPECT_EQ(first, second);
  // The run did something: the balls are no longer where they started.
  const std::vector<uint32_t> shortRun = RunPile(60, 1);
  EXPECT_NE(first, shortRun);
}

// Placements are read again only after a transform up the chain changed: every kind of change
// above a collider must still reach Bullet, on a static and on a body that has been moving.
TEST_F(Physics3DTest, CollidersFollowEveryChangeUpTheirChain) {
  struct Case {
    const char* name;
    void (*change)(Transform& top, Transform& mid, Transform& block, Transform& other);
    float rayX;         // a ray down from y = 10 here ...
    float hitDistance;  // ... meets the block this far
  };
  const Case cases[] = {
      {"unchanged", [](Transform&, Transform&, Transform&, Transform&) {}, 2, 9.5f},
      {"top moved",
       [](Transform& top, Transform&, Transform&, Transform&) {
         top.SetPosition({0, 3, 0});
       },
       2, 6.5f},
      {"top scaled",
       [](Transform& top, Transform&, Transform&, Transform&) {
         top.SetLocalScale({1, 4, 1});
       },
       2, 8},
      {"middle turned",
       [](Transform&, Transform& mid, Transform&, Transform&) {
         mid.SetLocalEulerAngles({0, 0, 90});
       },
       0, 6},
      {"block reparented",
       [](Transform&, Transform&, Transform& block, Transform& other) { block.SetParent(&other, false); }, 2,
       7.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    SceneObject& top = local.CreateObject("Top");
    SceneObject& mid = local.CreateObject("Mid", &top.transform());
    SceneObject& other = local.CreateObject("Other");
    other.transform().SetPosition({0, 2, 0});
    // A 4 x 1 block from x = 0 to 4 at y = 0 (turned about the origin: x = -0.5 to 0.5, y = 0 to 4).
    SceneObject& block = Block("Block", {2, 0, 0}, {4, 1, 1}, &mid.transform());
    Step(3);
    c.change(top.transform(), mid.transform(), block.transform(), other.transform());
    Step();
    const auto hit = Physics::Raycast({c.rayX, 10, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.hitDistance, 1e-3f);
  }
}

// Bodies that leave and join again unsettle the order of the world's lists, which the world
// puts back every so often; bodies leaving after that still take only themselves out, and the
// rest still land.
TEST_F(Physics3DTest, BodiesLeaveAndLandAfterTheWorldPutsItsListsInOrder) {
  Block("Floor", {0, 0, 0}, {20, 1, 6});
  std::vector<SceneObject*> balls;
  for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) balls.push_back(&Ball("Ball", {x, 3, 0}));
  Step(2);
  for (SceneObject* b : {balls[0], balls[2]}) {
    b->SetActive(false);
    b->SetActive(true);
  }
  Step(40);
  balls[1]->SetActive(false);
  Step(100);
  for (SceneObject* b : {balls[0], balls[2], balls[3]}) EXPECT_NEAR(b->transform().position().y, 1, 0.02f);
  EXPECT_FALSE(Physics::Raycast({-2, 10, 0}, Vector3::Down(), 8.9f));  // only the floor, 9.5 down
}

// The world learns of moves from the objects it watches and from every object above them: a
// subtree moved under another parent is followed there, and no longer from the old one.
TEST_F(Physics3DTest, AReparentedColliderFollowsItsNewParentsMoves) {
  SceneObject& top = engine.CreateObject("Top");
  SceneObject& mid = engine.CreateObject("Mid", &top.transform());
  SceneObject& other = engine.CreateObject("Other");
  SceneObject& block = Block("Block", {2, 0, 0}, {4, 1, 1}, &mid.transform());
  Step();
  mid.transform().SetParent(&other.transform());
  Step();
  other.transform().SetPosition({0, 3, 0});
  top.transform().SetPosition({0, -3, 0});
  Step();
  const auto hit = Physics::Raycast({2, 10, 0}, Vector3::Down());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), static_cast<Collider*>(block.GetComponent<BoxCollider>()));
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

// A body's own pose written back after each step leaves its colliders' placements as read; a
// child collider moved by code afterwards is still placed anew.
TEST_F(Physics3DTest, AMovingBodysChildColliderMovedByCodeMovesOnTheBody) {
  SceneObject& ball = Ball("Ball", {0, 5, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetVelocity({1, 0, 0});
  SceneObject& arm = Block("Arm", {0, 5, 0}, {1, 1, 1}, &ball.transform());
  Step(10);  // moving: the pose is written back each step
  const Vector3 p = ball.transform().position();
  ASSERT_GT(p.x, 0.1f);
  arm.transform().SetLocalPosition({0, -3, 0});
  rb.SetVelocity({0, 0, 0});
  Step();
  const Vector3 q = ball.transform().position();
  // The arm hangs 3 below the ball, its top 2.5 below the ball's centre.
  const auto hit = Physics::Raycast({q.x, q.y - 1.5f, 0}, Vector3::Down(), 5, Physics::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), static_cast<Collider*>(arm.GetComponent<BoxCollider>()));
  EXPECT_NEAR(hit->distance, 1.0f, 1e-2f);
}

class ContactOnly : public Component {
  SL_COMPONENT(ContactOnly)

 public:
  void OnContactEnter(const Contact&) override {}
};
class NoCallbacks : public Component {
  SL_COMPONENT(NoCallbacks)
};
class FromContactOnly : public ContactOnly {
  SL_COMPONENT(FromContactOnly)
};
// Counts the contact entries of all its kind, past its own destruction.
class CountsContacts : public Component {
  SL_COMPONENT(CountsContacts)

 public:
  static inline int entries = 0;
  void OnContactEnter(const Contact&) override { ++entries; }
};

TEST(PhysicsCallbacksTest, AClassTakesTheCallbacksItOrABaseOverrides) {
  EXPECT_EQ(Recorder().physicsCallbacks(), Component::kContactCallback | Component::kTriggerCallback);
  EXPECT_EQ(ContactOnly().physicsCallbacks(), Component::kContactCallback);
  EXPECT_EQ(FromContactOnly().physicsCallbacks(), Component::kContactCallback);
  EXPECT_EQ(NoCallbacks().physicsCallbacks(), 0);
}

// The receivers of a collider are kept between entries: components added to its object or to
// its body's object after an entry take the next one, removed ones no longer do.
TEST_F(Physics3DTest, ComponentsAddedOrRemovedAfterAnEntryTakeTheNextOnes) {
  SceneObject& floor = Block("Floor", {0, 0, 0}, {20, 1, 4});
  SceneObject& first = Ball("First", {-5, 1.05f, 0});
  auto& onFirst = first.AddComponent<CountsContacts>();
  CountsContacts::entries = 0;
  Step(10);
  ASSERT_EQ(CountsContacts::entries, 1);  // the floor's receivers gathered: none

  auto& onFloor = floor.AddComponent<Recorder>();
  for (int k = 0; k < 4; ++k) floor.AddComponent<CountsContacts>();  // more than are kept in place
  // A body whose collider sits on a child object.
  SceneObject& body = Engine::Current().CreateObject("Body");
  body.transform().SetPosition({0, 1.05f, 0});
  body.AddComponent<Rigidbody>();
  SceneObject& shell = Engine::Current().CreateObject("Shell", &body.transform());
  shell.AddComponent<SphereCollider>().SetRadius(0.5f);
  Step(10);
  EXPECT_EQ(onFloor.contacts.size(), 1u);
  EXPECT_EQ(CountsContacts::entries, 5);

  Destroy(onFirst);
  auto& onBody = body.AddComponent<Recorder>();
  // Both lifted off and dropped again: new entries.
  first.transform().SetPosition({-5, 1.3f, 0});
  body.transform().SetPosition({0, 1.3f, 0});
  Step(20);
  EXPECT_EQ(onFloor.contacts.size(), 3u);
  EXPECT_EQ(CountsContacts::entries, 13);  // 4 on the floor for each of 2 entries, none on First
  ASSERT_EQ(onBody.contacts.size(), 1u);
  EXPECT_EQ(onBody.contacts[0].otherObject.Get(), &floor);
}

// A member whose box is not finite or is far beyond any level stays out of Bullet, with one
// error, and joins when it is back within reach. A huge sphere on a body used to overflow the
// body's volume-weighted centre of mass to NaN, and NaN boxes reached the broad phase.
TEST_F(Physics3DTest, AMemberOutOfReachStaysOutUntilItIsBack) {
  struct Case {
    const char* name;
    SceneObject& (*make)();
    void (*bringBack)(SceneObject&);
    bool body;
  };
  const Case cases[] = {
      {"huge sphere beside a box on one body",
       []() -> SceneObject& {
         SceneObject& o = Engine::Current().CreateObject("Offender");
         o.transform().SetPosition({0, 3, 0});
         o.AddComponent<Rigidbody>();
         o.AddComponent<BoxCollider>().SetSize({1, 1, 1});
         o.AddComponent<SphereCollider>().SetRadius(1.1e38f);
         return o;
       },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(0.5f); }, true},
      {"body placed far away",
       []() -> SceneObject& {
         return Ball("Offender", {0, 2e6f, 0});
       },
       [](SceneObject& o) {
         o.transform().SetPosition({0, 3, 0});
       },
       true},
      {"huge box on a body",
       []() -> SceneObject& {
         SceneObject& o = Ball("Offender", {0, 3, 0});
         o.AddComponent<BoxCollider>().SetSize({3e38f, 1, 1});
         return o;
       },
       [](SceneObject& o) {
         o.GetComponent<BoxCollider>()->SetSize({1, 1, 1});
       },
       true},
      {"static placed far away",
       []() -> SceneObject& {
         return Block("Offender", {1e30f, 0, 0}, {2, 1, 2});
       },
       [](SceneObject& o) {
         o.transform().SetPosition({10, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sltest::LogCapture log;
    Engine fresh;
    Block("Floor", {0, 0, 0}, {6, 1, 6});
    SceneObject& control = Ball("Control", {2, 3, 0});
    SceneObject& offender = c.make();
    const Vector3 start = offender.transform().position();
    Step(50);
    EXPECT_EQ(log.Count(LogLevel::kError, {"Offender", "within reach"}), 1u) << log.Dump();
    EXPECT_NEAR(control.transform().position().y, 1, 0.02f) << "the world steps around it";
    if (c.body) {
      EXPECT_EQ(offender.transform().position(), start) << "it is not simulated";
    }
    const auto before = Physics::Raycast({10, 10, 0}, Vector3::Down());
    EXPECT_FALSE(before && before->collider->sceneObject().name() == "Offender");

    c.bringBack(offender);
    Step(100);
    if (c.body) {
      EXPECT_NEAR(offender.transform().position().y, 1, 0.02f) << "it joined and landed";
    } else {
      const auto hit = Physics::Raycast({10, 10, 0}, Vector3::Down());
      ASSERT_TRUE(hit);
      EXPECT_EQ(&hit->collider->sceneObject(), &offender);
    }
    EXPECT_EQ(log.Count(LogLevel::kError), 1u) << log.Dump();
  }
}

}  // namespace
