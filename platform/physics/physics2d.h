#pragma once
// 2D physics in the x-y plane: rigid bodies, box colliders and ray casts on the current
// engine's 2D world (Box2D). It is a world of its own: 2D and 3D shapes never meet.
//
// A 2D collider on an object with a `Rigidbody2D` (its own or the nearest ancestor's) is a part
// of that body; one without stays where its transform puts it. A body moves its scene object
// (and so the object's children) in x, y and its rotation about z; the z position is kept.

#include "platform/math/vector.h"
#include "platform/physics/fwd.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

class Rigidbody2D : public Component {
  SL_COMPONENT(Rigidbody2D)

 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  // Multiplies the project's 2D gravity for this body.
  float gravityScale() const { return _gravityScale; }
  void SetGravityScale(float scale);
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool freezeRotation() const { return _freezeRotation; }
  void SetFreezeRotation(bool freeze);
  // Linear and angular damping per second.
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);

  // Units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Mass from the colliders' areas and densities (0 while the body has no collider).
  float mass() const;

  void VisitFields(FieldVisitor& v) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class detail::World2D;
  void Changed();

  float _gravityScale = 1;
  bool _isKinematic = false;
  bool _freezeRotation = false;
  float _drag = 0;
  float _angularDrag = 0.05f;
  std::unique_ptr<detail::Body2DState> _state;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Offset of the shape's centre in the object's local space.
  Vector2 offset() const { return _offset; }
  void SetOffset(Vector2 offset);
  // Mass per unit area, for the mass of its rigid body.
  float density() const { return _density; }
  void SetDensity(float density);
  float friction() const { return _friction; }
  void SetFriction(float friction);
  float bounciness() const { return _bounciness; }
  void SetBounciness(float bounciness);

  // The rigid body this collider moves with, or nullptr.
  Rigidbody2D* attachedRigidbody() const;

  void VisitFields(FieldVisitor& v) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  // Half extents of the shape's box in local space, before the transform's scale.
  virtual Vector2 HalfExtents() const = 0;

 protected:
  Collider2D();
  void Changed();

 private:
  friend class detail::World2D;
  Vector2 _offset{};
  float _density = 1;
  float _friction = 0.4f;
  float _bounciness = 0;
  std::unique_ptr<detail::Collider2DState> _state;
};

class BoxCollider2D : public Collider2D {
  SL_COMPONENT(BoxCollider2D)

 public:
  Vector2 size() const { return _size; }
  void SetSize(Vector2 size);

  void VisitFields(FieldVisitor& v) override;
  Vector2 HalfExtents() const override { return _size * 0.5f; }

 private:
  Vector2 _size{1, 1};
};

// A 2D ray cast's answer; it tests true when something was hit.
struct RaycastHit2D {
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> rigidbody;  // empty for a collider without a body
  Ref<Transform> transform;    // the body's transform, else the collider's
  Vector2 point;
  Vector2 normal;
  float fraction = 0;  // distance / the distance asked for (for an endless ray: of the world's extent)
  float distance = 0;

  explicit operator bool() const { return static_cast<bool>(collider); }
};

class Physics2D {
 public:
  // The closest 2D collider on a layer of `layerMask` along the ray within `distance`. A ray
  // that starts inside a collider hits it at distance 0, with the normal against the ray.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Physics::kInfinity,
                              uint32_t layerMask = Physics::DefaultRaycastLayers());
  // The motion of every rigid body in the current engine's 2D world, in the world's order, into
  // `out` (cleared first; see BodyMotion for the angle).
  static void BodyMotions(std::vector<BodyMotion>& out);
};

}  // namespace platform
