/*
 * Keeps a 3D body's settings in plain fields and its motion in a BodyState shared with World3D. A
 * setter stores its value and calls Changed, which raises the version and tells the world, if
 * there is one; Bullet is not touched there. Velocities take another path: they go straight to the
 * Bullet body while it is in the world, and wait in the state otherwise. The activation hooks join
 * and leave that world.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/detail/bullet_world.h"

#include <algorithm>

namespace platform {

using detail::World3D;

Rigidbody::Rigidbody() : _state(std::make_unique<detail::BodyState>(*this)) {}

Rigidbody::~Rigidbody() {
  // The world lists the state by raw pointer, so it has to let go before _state is freed.
  if (_state->world) _state->world->Forget(*this);
}

void Rigidbody::Changed() {
  ++_version;
  if (_state->world) _state->world->Changed(*_state);
}

void Rigidbody::SetMass(float mass) {
  _mass = std::max(mass, 1e-7f);
  Changed();
}
void Rigidbody::SetUseGravity(bool use) {
  _useGravity = use;
  Changed();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
  _isKinematic = kinematic;
  Changed();
}
void Rigidbody::SetDrag(float drag) {
  _drag = std::max(drag, 0.0f);
  Changed();
}
void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = std::max(drag, 0.0f);
  Changed();
}
void Rigidbody::SetLinearFactor(Vector3 factor) {
  _linearFactor = factor;
  Changed();
}
void Rigidbody::SetAngularFactor(Vector3 factor) {
  _angularFactor = factor;
  Changed();
}
void Rigidbody::SetCollisionDetection(CollisionDetection mode) {
  _collisionDetection = mode;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  detail::BodyState& b = *_state;
  if (!b.registered) return b.velocity;
  // The refresh can bring the body into Bullet, so inWorld is read only after it.
  b.world->Refresh(b);
  return b.inWorld ? detail::FromBt(b.body->getLinearVelocity()) : b.velocity;
}

// A body out of Bullet takes the velocity with it when it joins at the next refresh; one in
// Bullet keeps it through a rebuild. Neither waits for that refresh: a body that changes shape
// and speed in one callback (a ghost turning into a droplet) is rebuilt once, before the step.
void Rigidbody::SetVelocity(Vector3 velocity) {
  detail::BodyState& b = *_state;
  if (!b.inWorld) {
    b.velocity = velocity;
    return;
  }
  // Tested after inWorld, so a kinematic body outside Bullet still stores the velocity.
  if (_isKinematic) return;
  b.body->setLinearVelocity(detail::Locked(velocity, _linearFactor));
  b.body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  detail::BodyState& b = *_state;
  if (!b.registered) return b.angularVelocity;
  b.world->Refresh(b);
  return b.inWorld ? detail::FromBt(b.body->getAngularVelocity()) : b.angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  detail::BodyState& b = *_state;
  if (!b.inWorld) {
    b.angularVelocity = velocity;
    return;
  }
  if (_isKinematic) return;
  b.body->setAngularVelocity(detail::Locked(velocity, _angularFactor));
  b.body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const detail::BodyState& b = *_state;
  // A body outside Bullet counts as awake.
  return b.inWorld && b.body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (_state->inWorld) _state->body->activate(true);
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  v("mass", _mass);
  v("useGravity", _useGravity);
  v("isKinematic", _isKinematic);
  v("drag", _drag);
  v("angularDrag", _angularDrag);
  v("linearFactor", _linearFactor);
  v("angularFactor", _angularFactor);
  v("collisionDetection", _collisionDetection);
  // A visitor can write the fields directly, without the setters, so one call here stands for all
  // of them, even when nothing changed.
  Changed();
}

void Rigidbody::OnActivate() { World3D::Of(sceneObject().engine()).Join(*this); }

void Rigidbody::OnDeactivate() {
  if (_state->world) _state->world->Leave(*this);
}

void Rigidbody::OnDestroy() {
  if (_state->world) _state->world->Forget(*this);
}

}  // namespace platform
