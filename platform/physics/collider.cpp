/*
 * Holds collider settings and ties each collider to a physics world. Activation joins the world of
 * the object's engine; deactivation, destruction and the destructor leave it if the collider is
 * still in one. Setters store their value before calling Changed(), which notifies that world. The
 * sphere, box and capsule classes describe their unscaled geometry through Shape().
 */
#include "platform/physics/collider.h"

#include "platform/physics/detail/bullet_world.h"

#include <algorithm>

namespace platform {

using detail::World3D;

Collider::Collider() : _state(std::make_unique<detail::ColliderState>(*this)) {}

Collider::~Collider() {
  // The derived shape is already destroyed at this point, so nothing reached from here may call
  // Shape().
  if (_state->world) _state->world->Leave(*this);
}

void Collider::Changed() {
  // The count rises even outside a world, when there is nobody to notify, and also when a setter
  // stores an equal value.
  ++_version;
  if (_state->world) _state->world->Changed(*_state);
}

void Collider::SetIsTrigger(bool trigger) {
  _isTrigger = trigger;
  Changed();
}
void Collider::SetCenter(Vector3 center) {
  _center = center;
  Changed();
}
void Collider::SetFriction(float friction) {
  _friction = std::clamp(friction, 0.0f, 1.0f);
  Changed();
}
void Collider::SetBounciness(float bounciness) {
  _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
  Changed();
}

void Collider::SetExcludeLayers(std::vector<std::string> layers) {
  _excludeLayers = std::move(layers);
  // Set before Changed(), since that call hands the state to the world, which may look at the
  // flag.
  _excludeChanged = true;
  Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once registered, the recorded body answers, with null meaning static. Before that, the scene
  // hierarchy is searched instead.
  if (_state->registered) return _state->body ? _state->body->owner : nullptr;
  return sceneObject().GetComponentInParent<Rigidbody>();
}

void Collider::VisitFields(FieldVisitor& v) {
  v("isTrigger", _isTrigger);
  v("center", _center);
  v("friction", _friction);
  v("bounciness", _bounciness);
  v("excludeLayers", _excludeLayers);
  // A visitor may have replaced the names, so a visit counts as a change to them.
  _excludeChanged = true;
  Changed();
}

void Collider::OnActivate() { World3D::Of(sceneObject().engine()).Join(*this); }

void Collider::OnDeactivate() {
  if (_state->world) _state->world->Leave(*this);
}

void Collider::OnDestroy() {
  if (_state->world) _state->world->Leave(*this);
}

// ---- shapes ----------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  Changed();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v("radius", _radius);
}

detail::ShapeDesc SphereCollider::Shape() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::kSphere;
  d.radius = _radius;
  return d;
}

void BoxCollider::SetSize(Vector3 size) {
  _size = size;
  Changed();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v("size", _size);
}

detail::ShapeDesc BoxCollider::Shape() const {
  // Only the size is filled in; radius, height and axis keep defaults that mean nothing for a box.
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::kBox;
  d.size = _size;
  return d;
}

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  Changed();
}
void CapsuleCollider::SetHeight(float height) {
  _height = height;
  Changed();
}
void CapsuleCollider::SetDirection(int direction) {
  // Out-of-range axes go to the nearest valid one: -1 becomes 0 and 5 becomes 2.
  _direction = std::clamp(direction, 0, 2);
  Changed();
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v("radius", _radius);
  v("height", _height);
  v("direction", _direction);
}

detail::ShapeDesc CapsuleCollider::Shape() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::kCapsule;
  d.radius = _radius;
  d.height = _height;
  d.axis = _direction;
  return d;
}

}  // namespace platform
