#pragma once
// A 3D rigid body: makes its scene object move under gravity, velocity and contacts. The
// colliders on its object and on descendants without a nearer rigid body move with it as one
// compound body. By default it is held in the z = 0 plane: it moves in x and y only and turns
// about z only (the dispenser is a flat scene seen from the front).
//
// The body is simulated in the engine's 3D world (see detail/bullet_world.h) while the
// component is active and enabled. Leaving the world (deactivation, disabling, destruction)
// keeps the Bullet objects for the next time; a body that rejoins starts at its transform with
// the velocity last set while it was out of the world (zero unless set).

#include "platform/math/vector.h"
#include "platform/physics/fwd.h"
#include "platform/scene/component.h"

#include <memory>

namespace platform {

enum class CollisionDetection {
  kDiscrete = 0,    // overlap tests at each step
  kContinuous = 1,  // also sweeps fast bodies against the others so that they do not tunnel
};

class Rigidbody : public Component {
  SL_COMPONENT(Rigidbody)

 public:
  Rigidbody();
  ~Rigidbody() override;

  // Mass in kilograms; values below 1e-7 are raised to it.
  float mass() const { return _mass; }
  void SetMass(float mass);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  // A kinematic body is moved by its transform only and pushes dynamic bodies aside.
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  // Linear damping per second: without other forces the speed decays as exp(-drag * t).
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  // Per-axis factors on linear motion and on rotation; (1, 1, 0) and (0, 0, 1) by default.
  Vector3 linearFactor() const { return _linearFactor; }
  void SetLinearFactor(Vector3 factor);
  Vector3 angularFactor() const { return _angularFactor; }
  void SetAngularFactor(Vector3 factor);
  CollisionDetection collisionDetection() const { return _collisionDetection; }
  void SetCollisionDetection(CollisionDetection mode);

  // World-space velocity in units per second. Setting it wakes the body; it has no effect on a
  // kinematic body, whose velocity follows its transform's motion.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  // A body at rest for a while sleeps until something touches it or it is woken.
  bool IsSleeping() const;
  void WakeUp();

  void VisitFields(FieldVisitor& v) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class detail::World3D;
  void Changed();

  float _mass = 1;
  bool _useGravity = true;
  bool _isKinematic = false;
  float _drag = 0;
  float _angularDrag = 0.05f;
  Vector3 _linearFactor{1, 1, 0};
  Vector3 _angularFactor{0, 0, 1};
  CollisionDetection _collisionDetection = CollisionDetection::kDiscrete;
  uint32_t _version = 1;  // counts the changes of its settings
  std::unique_ptr<detail::BodyState> _state;
};

}  // namespace platform
