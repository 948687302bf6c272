// Colliders and bodies that leave the 3D world between steps, in every order and way, while a
// fast body is about to hit something: whatever Bullet made for the step before (its pairs, the
// continuous sweep's predictive contacts) must not name them afterwards. The sanitizer build
// reads freed memory where it does; the release build checks that the rest plays on.

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

void Step(Engine& e, int steps = 1) {
  for (int i = 0; i < steps; ++i) e.Frame(e.settings().fixedStep);
}

SceneObject& Block(Engine& e, const std::string& name, Vector3 position, Vector3 size) {
  SceneObject& o = e.CreateObject(name);
  o.transform().SetPosition(position);
  o.AddComponent<BoxCollider>().SetSize(size);
  return o;
}

// A ball swept by continuous collision that covers three units a step: from y = 3.4 the step's
// sweep meets the floor whose top is at y = 0.5, and the ball stops on it.
SceneObject& FastBall(Engine& e, const std::string& name, float x) {
  SceneObject& o = e.CreateObject(name);
  o.transform().SetPosition({x, 3.4f, 0});
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetCollisionDetection(CollisionDetection::kContinuous);
  rb.SetUseGravity(false);
  o.AddComponent<SphereCollider>().SetRadius(0.5f);
  rb.SetVelocity({0, -150, 0});
  return o;
}

struct World {
  SceneObject* floor;
  SceneObject* ball;
  SceneObject* other;  // a second ball far off, which keeps falling onto its own floor
  SceneObject* otherFloor;
};

World Build(Engine& e) {
  World w;
  w.floor = &Block(e, "Floor", {0, 0, 0}, {6, 1, 6});
  w.ball = &FastBall(e, "Ball", 0);
  w.otherFloor = &Block(e, "OtherFloor", {40, -20, 0}, {6, 1, 6});
  SceneObject& other = e.CreateObject("Other");
  other.transform().SetPosition({40, 0, 0});
  other.AddComponent<Rigidbody>();
  other.AddComponent<SphereCollider>().SetRadius(0.5f);
  w.other = &other;
  return w;
}

TEST(PhysicsLeaveOrderTest, WhatLeavesAfterAStepLeavesNothingOfItselfInBullet) {
  struct Case {
    const char* name;
    // Takes something out (destroyed at the frame's end, or left) after the step that swept the
    // ball into the floor.
    void (*leave)(World& w);
  };
  const Case cases[] = {
      {"floor destroyed", [](World& w) { Destroy(*w.floor); }},
      {"floor's collider destroyed", [](World& w) { Destroy(*w.floor->GetComponent<BoxCollider>()); }},
      {"ball destroyed", [](World& w) { Destroy(*w.ball); }},
      {"ball's body destroyed", [](World& w) { Destroy(*w.ball->GetComponent<Rigidbody>()); }},
      {"ball's collider destroyed", [](World& w) { Destroy(*w.ball->GetComponent<SphereCollider>()); }},
      {"ball and floor destroyed, ball first",
       [](World& w) {
         Destroy(*w.ball);
         Destroy(*w.floor);
       }},
      {"ball and floor destroyed, floor first",
       [](World& w) {
         Destroy(*w.floor);
         Destroy(*w.ball);
       }},
      {"floor left, then destroyed",
       [](World& w) {
         w.floor->SetActive(false);
         Destroy(*w.floor);
       }},
      {"ball left, then destroyed",
       [](World& w) {
         w.ball->SetActive(false);
         Destroy(*w.ball);
       }},
  };
  for (const Case& c : cases) {
    for (int sweptAt : {1, 2}) {  // the sweep's step and the one after it (the ball at rest)
      SCOPED_TRACE(std::string(c.name) + ", after step " + std::to_string(sweptAt));
      Engine e;
      World w = Build(e);
      Step(e, sweptAt);
      ASSERT_NEAR(w.ball->transform().position().y, 1, 0.15f) << "the sweep stops the ball on the floor";
      c.leave(w);
      // In the same frame a new static joins and the other floor moves: at the next refresh the
      // world wakes what touched a moved static, through the pairs Bullet keeps.
      Block(e, "Late", {-20, 0, 0}, {1, 1, 1});
      w.otherFloor->transform().SetPosition({40, -19, 0});
      e.Frame(0);  // a frame without a step: what was destroyed goes at its end
      Step(e);
      // A query refreshes the world as well.
      EXPECT_TRUE(Physics::Raycast({40, 10, 0}, Vector3::Down()));
      Step(e, 100);
      EXPECT_NEAR(w.other->transform().position().y, -18, 0.05f) << "the rest plays on";
    }
  }
}

// Takes another object out of the world from its entry callback.
class Remover : public Component {
  SL_COMPONENT(Remover)

 public:
  SceneObject* target = nullptr;
  bool destroy = true;  // else deactivate
  int count = 0;
  void OnContactEnter(const Contact&) override {
    if (++count > 1) return;
    if (destroy)
      Destroy(*target);
    else
      target->SetActive(false);
  }
};

TEST(PhysicsLeaveOrderTest, ABodyTakenOutByAnEntryCallbackMidSweepLeavesNothingOfItself) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Engine e;
    World w = Build(e);
    // The ball lands in the second step; this one, three units higher, is swept into the floor
    // in that same step, when the ball's entry takes it out.
    SceneObject& swept = FastBall(e, "Swept", 2);
    swept.transform().SetPosition({2, 6.4f, 0});
    auto& remover = w.ball->AddComponent<Remover>();
    remover.target = &swept;
    remover.destroy = destroy;
    const Ref<SceneObject> sweptRef(swept);
    Step(e, 2);
    EXPECT_EQ(remover.count, 1);
    EXPECT_EQ(bool(sweptRef), !destroy) << "destroyed at the end of the frame";
    w.otherFloor->transform().SetPosition({40, -19, 0});
    Step(e, 100);
    EXPECT_NEAR(w.other->transform().position().y, -18, 0.05f);
  }
}

}  // namespace
