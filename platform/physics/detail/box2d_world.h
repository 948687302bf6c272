#pragma once
// The bridge between the 2D physics components and Box2D. Only the physics .cpp files include
// this header.
//
// Box2D objects
//   Rigidbody2D        one b2Body (dynamic or kinematic), made when it first joins and kept
//                      (disabled while out of the world) until the component goes.
//   Collider2D         one b2Fixture on its rigid body's b2Body, placed relative to it; a
//                      collider without a rigid body has a static b2Body of its own, placed
//                      from its transform.
// Fixtures are filtered by the layers of their colliders' objects and the project's matrix.
// Box2D runs on one thread with the engine's fixed step, and bodies and colliders are kept in
// join order: a run repeats bit for bit.

#include "platform/physics/physics2d.h"
#include "platform/scene/engine.h"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::detail {

struct Body2DState;

struct Collider2DState {
  explicit Collider2DState(Collider2D& c) : owner(&c) {}
  Collider2DState(const Collider2DState&) = delete;
  Collider2DState& operator=(const Collider2DState&) = delete;

  Collider2D* owner;
  class World2D* world = nullptr;
  Body2DState* body = nullptr;  // the rigid body it is attached to
  b2Body* ownBody = nullptr;    // its static body when it has no rigid body
  b2Fixture* fixture = nullptr;
  bool registered = false;
  // What the fixture was built from.
  Vector2 half{-1, -1};
  Vector2 center{};
  float angle = 0;
  int layer = -1;
  float density = -1, friction = -1, bounciness = -1;
  // The transform's placement applied to the static body.
  Vector3 position{};
  Quaternion rotation{};
  uint32_t serial = 0;
  size_t index = 0;
};

struct Body2DState {
  explicit Body2DState(Rigidbody2D& rb) : owner(&rb) {}
  Body2DState(const Body2DState&) = delete;
  Body2DState& operator=(const Body2DState&) = delete;

  Rigidbody2D* owner;
  class World2D* world = nullptr;
  b2Body* body = nullptr;
  std::vector<Collider2DState*> colliders;  // attached and registered
  bool registered = false;
  // Velocities while out of the world (units and degrees per second).
  Vector2 velocity{};
  float angularVelocity = 0;
  // The transform's placement as last read or written.
  Vector3 position{};
  Quaternion rotation{};
  size_t index = 0;
};

class World2D final : public EngineModule {
 public:
  explicit World2D(Engine& engine);
  ~World2D() override;

  static World2D& Of(Engine& engine) { return engine.GetModule<World2D>(); }
  static World2D* Find(Engine& engine) { return engine.FindModule<World2D>(); }

  void Join(Rigidbody2D& rb);
  void Leave(Rigidbody2D& rb);
  void Forget(Rigidbody2D& rb);
  void Join(Collider2D& c);
  void Leave(Collider2D& c);
  void Forget(Collider2D& c);

  void MarkChanged() { _changed = true; }
  // Brings Box2D in line with the components (membership, shapes, layers, placements).
  void Refresh();
  void RefreshIfChanged() {
    if (_changed) Refresh();
  }

  b2World& box2d() { return _world; }
  const std::vector<Collider2DState*>& colliders() const { return _colliders; }
  const std::vector<Body2DState*>& bodies() const { return _bodies; }
  static Collider2DState* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2DState*>(fixture->GetUserData().pointer);
  }

 private:
  void Simulate(float dt);
  void Attach(Collider2DState& c, Body2DState* b);
  void Detach(Collider2DState& c);
  void DestroyFixture(Collider2DState& c);
  void RefreshCollider(Collider2DState& c);
  void RefreshBody(Body2DState& b);

  class LayerFilter final : public b2ContactFilter {
   public:
    explicit LayerFilter(Engine& engine) : _engine(engine) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

   private:
    Engine& _engine;
  };

  Engine& _engine;
  b2World _world;
  LayerFilter _filter;
  std::vector<Body2DState*> _bodies;
  std::vector<Collider2DState*> _colliders;
  uint32_t _serial = 0;
  bool _changed = false;
  Vector2 _gravity{};
  std::array<uint32_t, ProjectSettings::kLayerCount> _matrix{};
};

}  // namespace platform::detail
