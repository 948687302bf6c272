#pragma once
// The pouring scene through platform/physics, shared by the platform's pours and the settled
// piles that the game's frame is measured against.

#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <vector>

namespace slbench {

inline constexpr float kPourStep = 0.02f;

// The scene through platform/physics: boxes as static colliders, particles as pooled objects
// with a body, a solid sphere and a (switched off) trigger sphere like "Liquid/WaterBall".
class PlatformPour final : public PourWorld {
 public:
  explicit PlatformPour(const PourLayout& l) {
    // The platform averages the two colliders' frictions.
    const float solidFriction = 2 * l.wallFriction - l.particleFriction;
    auto box = [&](const PourBox& b) {
      platform::SceneObject& o = _engine.CreateObject("Wall");
      o.transform().SetPosition({b.centre.x, b.centre.y, b.z});
      o.transform().SetEulerAngles({0, 0, b.angle});
      auto& c = o.AddComponent<platform::BoxCollider>();
      c.SetSize({b.size.x, b.size.y, b.depth});
      c.SetFriction(solidFriction);
    };
    for (const PourBox& b : l.walls) box(b);
    box(l.line);
    _pool.reserve(size_t(l.total));
    for (int i = 0; i < l.total; ++i) {
      platform::SceneObject& p = _engine.CreateObject("WaterBall");
      auto& rb = p.AddComponent<platform::Rigidbody>();
      rb.SetMass(l.mass);
      rb.SetDrag(l.drag);
      rb.SetAngularDrag(l.angularDrag);
      rb.SetCollisionDetection(platform::CollisionDetection::kContinuous);
      auto& solid = p.AddComponent<platform::SphereCollider>();
      solid.SetRadius(l.radius);
      solid.SetFriction(l.particleFriction);
      auto& trigger = p.AddComponent<platform::SphereCollider>();
      trigger.SetIsTrigger(true);
      trigger.SetRadius(l.radius * 5 / 3);
      trigger.SetEnabled(false);  // a droplet's trigger is off
      p.SetActive(false);
      _pool.push_back(&p);
    }
    _engine.Frame(kPourStep);  // the walls join the world
  }
  void Pour(Vector2 p, Vector2 v) override {
    if (_out >= _pool.size()) return;
    platform::SceneObject& o = *_pool[_out++];
    o.transform().SetPosition({p.x, p.y, 0});
    o.SetActive(true);
    o.GetComponent<platform::Rigidbody>()->SetVelocity({v.x, v.y, 0});
  }
  void Step() override { _engine.Frame(kPourStep); }
  void Centres(std::vector<Vector3>& out) const override {
    out.clear();
    for (size_t i = 0; i < _out; ++i) out.push_back(_pool[i]->transform().position());
  }
  int Count() const override { return int(_out); }
  int Awake() override { return AwakeBodies(_engine); }

 private:
  platform::Engine _engine;
  std::vector<platform::SceneObject*> _pool;
  size_t _out = 0;
};

}  // namespace slbench
