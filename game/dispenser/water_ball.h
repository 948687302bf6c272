#pragma once
// One liquid particle of the dispenser, on the pooled template "Liquid/WaterBall".
//
// Its life: taken from the pool by an outlet, it falls as a ghost (solid collider off, only its
// trigger watching); the first trigger contact with an object on the default layer, "Line" or
// "Cup" turns it into a droplet (trigger off, gravity on, velocity zero, solid collider on),
// which rolls on lines, walls and other droplets. A droplet whose solid collider touches an
// object carrying a `Cup` adds 0.1 to it and goes back to its pool; a full cup refuses it and
// it stays. Whatever returns it to the pool, OnDeSpawn keeps its outlet's list and count in step.
//
// The template needs a 3D rigid body on its root, one trigger and one solid collider on the
// root or below, and a sprite renderer that draws it.

#include "framework/pool/pool_object.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace platform {
class Rigidbody;
}
class WaterOutlet;

class WaterBall final : public platform::Component, public OrvoFramework::IPoolObjectBase {
  SL_COMPONENT(WaterBall)

 public:
  // The pooled template the outlets pour.
  static constexpr const char* kTemplatePath = "Liquid/WaterBall";
  // Amount one particle adds to a cup (percent of a full cup).
  static constexpr float kAmount = 0.1f;

  platform::Ref<platform::Rigidbody> _rigidbody;
  platform::Color myColor = platform::Color::White();  // the pouring outlet's colour
  platform::Ref<platform::Collider> _collider;         // solid
  platform::Ref<platform::Collider> _Trigger;
  platform::Ref<::WaterOutlet> WaterOutlet;  // the outlet that poured it (not owned)

  void VisitFields(platform::FieldVisitor& v) override { v("myColor", myColor); }

  // Finds the rigid body and the two colliders of the particle.
  void OnInstant() override;
  // Kinematic while the pool places it.
  void OnSpawnBefore() override;
  // A ghost: dynamic, trigger on, solid collider off.
  void OnSpawnEnd() override;
  // Leaves its outlet's list and count; solid collider off; back at the origin.
  void OnDeSpawn() override;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnContactEnter(const platform::Contact& contact) override;

  // True while it is a ghost (its solid collider is off).
  bool isGhost() const;
};
