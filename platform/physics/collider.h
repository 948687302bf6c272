#pragma once
// 3D colliders: the common `Collider` base and the sphere, box and capsule shapes, plus the
// `Contact` handed to OnContactEnter.
//
// A collider on an object with a rigid body (the object's own, or the nearest ancestor's) is a
// part of that body; one without follows its transform as a static shape. A trigger collider
// touches without pushing: it reports OnTriggerEnter instead of OnContactEnter. Two triggers do
// not report each other. The transform's scale applies to the shape (a sphere takes the largest
// axis, a capsule's radius the larger of its two cross axes).
//
// A collider may name layers it never touches (`excludeLayers`), whatever the layer matrix says
// of them; ray casts still see it.
//
// Entry callbacks run after each physics step, in a fixed order, for pairs that started
// touching in that step (a pair that parts by less than the physics' contact margin, a few
// hundredths of a unit, is still touching when it closes again); they reach every active
// component of the collider's object and of its rigid body's object. A pair whose collider leaves the world
// and comes back counts as new.

#include "platform/math/vector.h"
#include "platform/physics/fwd.h"
#include "platform/scene/component.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
// A collider's shape in its own space, before the transform's scale.
struct ShapeDesc {
  enum class Kind { kSphere, kBox, kCapsule } kind = Kind::kSphere;
  float radius = 0.5f;    // sphere, capsule
  Vector3 size{1, 1, 1};  // box: full edge lengths
  float height = 2;       // capsule: end to end, caps included
  int axis = 1;           // capsule: 0 = x, 1 = y, 2 = z
};
}  // namespace detail

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  // Centre of the shape in the object's local space.
  Vector3 center() const { return _center; }
  void SetCenter(Vector3 center);
  // Surface material, 0..1; two touching colliders use the average of their values.
  float friction() const { return _friction; }
  void SetFriction(float friction);
  float bounciness() const { return _bounciness; }
  void SetBounciness(float bounciness);
  // Names of the layers this collider never touches (unknown names are ignored).
  const std::vector<std::string>& excludeLayers() const { return _excludeLayers; }
  void SetExcludeLayers(std::vector<std::string> layers);

  // The rigid body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  void VisitFields(FieldVisitor& v) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  virtual detail::ShapeDesc Shape() const = 0;

 protected:
  Collider();
  // Called by the shapes' setters.
  void Changed();

 private:
  friend class detail::World3D;
  bool _isTrigger = false;
  Vector3 _center{};
  float _friction = 0.6f;
  float _bounciness = 0;
  std::vector<std::string> _excludeLayers;
  bool _excludeChanged = false;  // the names changed since the world read them
  uint32_t _version = 1;         // counts the changes of its settings
  std::unique_ptr<detail::ColliderState> _state;
};

class SphereCollider : public Collider {
  SL_COMPONENT(SphereCollider)

 public:
  float radius() const { return _radius; }
  void SetRadius(float radius);

  void VisitFields(FieldVisitor& v) override;
  detail::ShapeDesc Shape() const override;

 private:
  float _radius = 0.5f;
};

class BoxCollider : public Collider {
  SL_COMPONENT(BoxCollider)

 public:
  // Full edge lengths in the object's local space.
  Vector3 size() const { return _size; }
  void SetSize(Vector3 size);

  void VisitFields(FieldVisitor& v) override;
  detail::ShapeDesc Shape() const override;

 private:
  Vector3 _size{1, 1, 1};
};

class CapsuleCollider : public Collider {
  SL_COMPONENT(CapsuleCollider)

 public:
  float radius() const { return _radius; }
  void SetRadius(float radius);
  // End to end, caps included; a height below twice the radius gives a sphere.
  float height() const { return _height; }
  void SetHeight(float height);
  // The long axis: 0 = x, 1 = y, 2 = z.
  int direction() const { return _direction; }
  void SetDirection(int direction);

  void VisitFields(FieldVisitor& v) override;
  detail::ShapeDesc Shape() const override;

 private:
  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

// One side's view of a contact that began in the last physics step.
struct Contact {
  Ref<Collider> collider;  // this side's collider
  Ref<Collider> otherCollider;
  Ref<Rigidbody> otherRigidbody;  // empty when the other collider is static
  Ref<SceneObject> otherObject;   // the other rigid body's object, else the other collider's
  Ref<Transform> otherTransform;  // otherObject's transform
  Vector3 point;                  // world space, where the two surfaces meet
  Vector3 normal;                 // unit, from the other collider towards this one
};

}  // namespace platform
