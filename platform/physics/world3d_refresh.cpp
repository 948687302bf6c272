// The 3D world's refresh: bringing Bullet in line with the components before a step or a query
// (settings, the watched changes, shapes, placements, bodies rebuilt). See detail/bullet_world.h.

#include "platform/physics/detail/world3d_parts.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {

// Shapes are never thinner than this (units), whatever the scale.
constexpr float kMinExtent = 1e-4f;

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ShapeDesc::Kind::kSphere:
      return a.radius == b.radius;
    case ShapeDesc::Kind::kBox:
      return a.size == b.size;
    case ShapeDesc::Kind::kCapsule:
      return a.radius == b.radius && a.height == b.height && a.axis == b.axis;
  }
  return false;
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// What ContactAdded and the predictive contacts read of a Bullet object standing for `c`.
void CarryMaterial(btCollisionObject& o, const Collider& c) {
  o.setFriction(c.friction());
  o.setRestitution(c.bounciness());
}

int ClampedLayer(const SceneObject& o) { return std::clamp(o.layer(), 0, ProjectSettings::kLayerCount - 1); }

// Bullet's frame of a body whose transform is at (p, q): moved to the centre of mass.
btTransform BodyFrame(Vector3 p, Quaternion q, Vector3 com) {
  return btTransform(ToBt(q), ToBt(p + q * com));
}

// Linear damping that makes the speed decay as exp(-drag * t): Bullet scales velocity by
// (1 - damping)^dt each step.
float DampingOf(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag); }

// What a body's colliders make of it: its Bullet shape, and what its tag, its mass and continuous
// collision need of them.
struct BodyShape {
  btCollisionShape* shape = nullptr;
  ColliderState* first = nullptr;  // its first solid collider
  int solids = 0;
  uint32_t layers = 0, collides = 0;
  float minExtent = 0;  // smallest half extent of the solids
};

// Gives the body the shape its colliders make (the compound is empty, TakeOut emptied it), with
// its centre of mass, and notes which of them make it and which ride it.
BodyShape ShapeBody(BodyState& b) {
  // Shape: the one solid as it is (unless it is turned on the body), else a compound of the
  // solids around the centre of mass, else its one unturned trigger as it is.
  b.single = nullptr;
  b.usesCompound = false;
  b.isTrigger = false;
  b.riders = false;
  BodyShape s;
  for (ColliderState* c : b.colliders) {
    if (c->trigger) continue;
    s.layers |= 1u << c->layer;
    s.collides |= Collides(*c);
    s.minExtent = s.solids == 0 ? c->minExtent : std::min(s.minExtent, c->minExtent);
    if (!s.first) s.first = c;
    ++s.solids;
  }
  // Centre of mass: the solids' centres weighted by their volumes.
  Vector3 com{};
  float volume = 0;
  for (ColliderState* c : b.colliders) {
    if (c->trigger) continue;
    com += c->position * c->volume;
    volume += c->volume;
  }
  b.com = volume > 0 ? com / volume : Vector3{};
  s.shape = &b.empty;
  if (s.solids == 1 && s.first->rotation == Quaternion{}) {
    b.com = s.first->position;  // exactly on it, whatever the rounding above
    s.shape = s.first->shape.get();
    b.single = s.first;
  } else if (s.solids > 0) {
    for (ColliderState* c : b.colliders)
      if (!c->trigger)
        b.compound.addChildShape(btTransform(ToBt(c->rotation), ToBt(c->position - b.com)), c->shape.get());
    s.shape = &b.compound;
    b.usesCompound = true;
  } else if (b.colliders.size() == 1 && b.colliders[0]->rotation == Quaternion{}) {
    ColliderState* trigger = b.colliders[0];
    b.com = trigger->position;
    s.shape = trigger->shape.get();
    b.single = trigger;
    b.isTrigger = true;
    s.layers = 1u << trigger->layer;
    s.collides = Collides(*trigger);
  }
  b.body->setCollisionShape(s.shape);
  for (const ColliderState* c : b.colliders) b.riders = b.riders || (c->trigger && c != b.single);
  return s;
}

// The body's tag, collision flags, mass and material, for `motion`, the component's `mass` and
// its shape.
void SetMotion(BodyState& b, const BodyShape& s, Motion motion, float mass) {
  btRigidBody& body = *b.body;
  ColliderState* one = b.isTrigger ? b.single : nullptr;
  b.tag = ObjectTag{&b, one, motion, b.isTrigger, s.solids > 0, s.layers, s.collides};
  b.minExtent = s.minExtent;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (motion == Motion::kKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  if (motion == Motion::kKinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    const float m = std::max(mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (s.solids > 0) s.shape->calculateLocalInertia(m, inertia);
    body.setMassProps(m, inertia);
  }
  body.updateInertiaTensor();
  b.mass = mass;
  if (s.first) CarryMaterial(body, *s.first->owner);
}

}  // namespace

void World3D::ApplySettings() {
  const ProjectSettings& s = _engine.settings();
  if (s.gravity != _gravity) {
    _gravity = s.gravity;
    _world.setGravity(ToBt(_gravity));  // only reaches awake bodies: set every body below
    for (BodyState* b : _bodies)
      if (b->inWorld && b->owner->_useGravity) b->body->setGravity(ToBt(_gravity));
  }
  if (s.collides != _matrix) {
    _matrix = s.collides;
    for (BodyState* b : _bodies) b->dirty = true;
    for (ColliderState* c : _colliders) c->layer = -1;
    _refreshAll = true;
  }
}

void World3D::Pend(ColliderState& c) {
  if (c.pending || !c.registered || c.world != this) return;
  c.pending = true;
  _pendingColliders.push_back(&c);
}

void World3D::Pend(BodyState& b) {
  if (b.pending || !b.registered || b.world != this) return;
  b.pending = true;
  _pendingBodies.push_back(&b);
}

void World3D::TakeWatchedChanges() {
  for (const Engine::WatchedChange& w : _engine.watchedChanges()) {
    _foundColliders.clear();
    _foundBodies.clear();
    if (w.subtree) {
      w.object->GetComponentsInChildren(_foundColliders, true);
      w.object->GetComponentsInChildren(_foundBodies, true);
    } else {
      w.object->GetComponents(_foundColliders);
      w.object->GetComponents(_foundBodies);
    }
    for (Collider* c : _foundColliders) Pend(*c->_state);
    for (Rigidbody* rb : _foundBodies) Pend(*rb->_state);
  }
  _engine.ClearWatchedChanges();
}

void World3D::Refresh() {
  ApplySettings();
  TakeWatchedChanges();
  if (_refreshAll) {
    _refreshAll = false;
    for (size_t i = 0; i < _colliders.size(); ++i) RefreshCollider(*_colliders[i]);
    PlaceMovedStatics();
    for (size_t i = 0; i < _bodies.size(); ++i) RefreshBody(*_bodies[i]);
  } else {
    RefreshPending();
  }
  KeepWaiting();
}

void World3D::PlaceMovedStatics() {
  // Bodies resting on a static that moved wake up, found through the pairs it had; then its
  // broad-phase box moves.
  WakeAroundMovedStatics();
  for (ColliderState* c : _movedStatics)
    if (c->aabbStale) {
      _world.updateSingleAabb(&c->object);
      c->aabbStale = false;
    }
}

void World3D::RefreshPending() {
  // In the order of the lists of members, as a refresh of all would take them.
  auto inListOrder = [](const auto* a, const auto* b) { return a->index < b->index; };
  std::sort(_pendingColliders.begin(), _pendingColliders.end(), inListOrder);
  for (size_t i = 0; i < _pendingColliders.size(); ++i) RefreshCollider(*_pendingColliders[i]);
  for (ColliderState* c : _pendingColliders)
    if (c->body) Pend(*c->body);
  PlaceMovedStatics();
  std::sort(_pendingBodies.begin(), _pendingBodies.end(), inListOrder);
  for (size_t i = 0; i < _pendingBodies.size(); ++i) RefreshBody(*_pendingBodies[i]);
}

void World3D::KeepWaiting() {
  // A collider's own object belongs in Bullet when it is a static, or a trigger riding a body.
  std::erase_if(_pendingColliders, [](ColliderState* c) {
    const bool ownObject = !c->body || (c->trigger && c->body->single != c);
    c->pending = ownObject && !c->objectInWorld && (!c->body || c->body->inWorld);
    return !c->pending;
  });
  std::erase_if(_pendingBodies, [](BodyState* b) {
    b->pending = !b->inWorld;
    return !b->pending;
  });
}

void World3D::Refresh(BodyState& b) {
  const Motion wanted = b.owner->_isKinematic ? Motion::kKinematic : Motion::kDynamic;
  if (!b.registered || (!b.dirty && b.inWorld && b.tag.motion == wanted)) return;
  // Only this body and its colliders: a pool that throws particles one by one must not pay for
  // the whole world each time.
  ApplySettings();
  _bodyColliders.assign(b.colliders.begin(), b.colliders.end());
  for (ColliderState* c : _bodyColliders) RefreshCollider(*c);
  RefreshBody(b);
}

bool World3D::UpdateShape(ColliderState& c, bool placed) {
  const ShapeDesc d = c.owner->Shape();
  const Vector3 scale = placed && c.shape ? c.builtScale : c.owner->sceneObject().transform().lossyScale();
  if (c.shape && SameShape(d, c.builtDesc) && scale == c.builtScale) return false;
  // Bullet must let go of the old shape first.
  RemoveObject(c);
  if (c.body) TakeOut(_world, *c.body);
  const Vector3 s = Abs(scale);
  switch (d.kind) {
    case ShapeDesc::Kind::kSphere: {
      float r = std::fabs(d.radius) * std::max({s.x, s.y, s.z});
      r = std::max(r, kMinExtent);
      c.shape = std::make_unique<btSphereShape>(r);
      c.minExtent = r;
      c.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ShapeDesc::Kind::kBox: {
      Vector3 h = Vector3::Scale(Abs(d.size), s) * 0.5f;
      h = {std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
      c.shape = std::make_unique<btBoxShape>(ToBt(h));
      c.minExtent = std::min({h.x, h.y, h.z});
      c.volume = 8 * h.x * h.y * h.z;
      break;
    }
    case ShapeDesc::Kind::kCapsule: {
      const int axis = std::clamp(d.axis, 0, 2);
      const float axial = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      const float radial = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
      const float r = std::max(std::fabs(d.radius) * radial, kMinExtent);
      const float h = std::max(std::fabs(d.height) * axial, 2 * r);
      const float cylinder = h - 2 * r;
      if (axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      c.minExtent = r;
      c.volume = kPi * r * r * (cylinder + 4.0f / 3.0f * r);
      break;
    }
  }
  c.shape->setUserPointer(&c);
  c.builtDesc = d;
  c.builtScale = scale;
  if (c.body) c.body->dirty = true;
  return true;
}

void World3D::RefreshCollider(ColliderState& c) {
  Collider& col = *c.owner;
  SceneObject& so = col.sceneObject();
  // The nearest body can change with the hierarchy (a collider on the body's own object
  // always belongs to it).
  if (!c.body || &c.body->owner->sceneObject() != &so) {
    Rigidbody* rb = FindBody(so, nullptr);
    BodyState* nb = rb ? rb->_state.get() : nullptr;
    if (nb != c.body) {
      Detach(c);
      Attach(c, nb);
    }
  }
  Transform& t = so.transform();
  const uint64_t stamp = t.changeStamp();
  // Nothing changed since it was applied: its settings, its layer, its placement.
  if (c.appliedVersion == col._version && c.placedStamp == stamp && c.layer == ClampedLayer(so) &&
      (c.body || c.objectInWorld))
    return;
  c.appliedVersion = col._version;
  // The material, on the Bullet objects whose shape is this collider's (they keep it while out
  // of the world).
  CarryMaterial(c.object, col);
  if (c.body && c.body->single == &c) CarryMaterial(*c.body->body, col);
  const Vector3 center = col.center();
  const bool placed = c.placedStamp == stamp && c.placedCenter == center;
  const bool shapeChanged = UpdateShape(c, placed);
  const int layer = ClampedLayer(so);
  bool excludesChanged = false;
  if (col._excludeChanged) {
    col._excludeChanged = false;
    const uint32_t excludes = _engine.settings().LayerMask(col.excludeLayers());
    excludesChanged = excludes != c.excludes;
    c.excludes = excludes;
  }
  const bool kindChanged = layer != c.layer || col.isTrigger() != c.trigger || excludesChanged;
  c.layer = layer;
  c.trigger = col.isTrigger();
  c.placedStamp = stamp;
  c.placedCenter = center;

  const bool changed = shapeChanged || kindChanged;
  if (c.body)
    PlaceAttached(c, t, center, placed, changed);
  else
    PlaceStatic(c, t, center, placed, changed);
}

void World3D::PlaceAttached(ColliderState& c, const Transform& t, Vector3 center, bool placed, bool changed) {
  BodyState* b = c.body;
  if (placed && !changed) return;
  // Placement in the body's frame, from the local placements between the two objects (these
  // do not drift while the body moves).
  const auto [p, q] = PlaceInAncestor(t, b->owner->sceneObject().transform(), center);
  if (changed || p != c.position || q != c.rotation) {
    c.position = p;
    c.rotation = q;
    b->dirty = true;
    RemoveObject(c);  // a trigger's object is placed again with its body
  }
}

void World3D::PlaceStatic(ColliderState& c, const Transform& t, Vector3 center, bool placed, bool changed) {
  if (!c.objectInWorld || changed) {
    RemoveObject(c);
    c.position = t.TransformPoint(center);
    c.rotation = t.rotation();
    c.object.setWorldTransform(btTransform(ToBt(c.rotation), ToBt(c.position)));
    AddObject(c);
    return;
  }
  if (placed) return;
  const Vector3 p = t.TransformPoint(center);
  const Quaternion q = t.rotation();
  if (p != c.position || q != c.rotation) {
    c.position = p;
    c.rotation = q;
    c.object.setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    if (!WithinReach(*c.shape, c.object.getWorldTransform(), c.outOfReach, c.owner->sceneObject())) {
      RemoveObject(c);
      Pend(c);
      return;
    }
    c.aabbStale = true;  // after the wake-up below: the broad phase drops the old pairs at once
    if (!c.moved) {
      c.moved = true;
      _movedStatics.push_back(&c);
    }
  }
}

void World3D::RefreshBody(BodyState& b) {
  const Motion wanted = b.owner->_isKinematic ? Motion::kKinematic : Motion::kDynamic;
  const bool rebuild = b.dirty || !b.inWorld || b.tag.motion != wanted;
  if (rebuild) Rebuild(b);
  if (rebuild || b.appliedVersion != b.owner->_version) {
    ApplyProperties(b);
    b.appliedVersion = b.owner->_version;
  }
  PlaceBody(b);
  PlaceTriggers(b);
}

void World3D::Rebuild(BodyState& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  const bool wasIn = b.inWorld;
  const Vector3 oldCom = b.com;
  TakeOut(_world, b);
  const Vector3 linear = b.velocity, angular = b.angularVelocity;
  SetMotion(b, ShapeBody(b), rb._isKinematic ? Motion::kKinematic : Motion::kDynamic, rb._mass);
  if (!wasIn || b.com != oldCom) {
    // Joining starts where the transform is; a new centre of mass moves Bullet's frame, not
    // the object.
    const Transform& t = rb.sceneObject().transform();
    if (!wasIn) {
      b.position = t.position();
      b.rotation = t.rotation();
    }
    const btTransform x = BodyFrame(t.position(), t.rotation(), b.com);
    body.setWorldTransform(x);
    body.setInterpolationWorldTransform(x);
  }
  if (!WithinReach(*body.getCollisionShape(), body.getWorldTransform(), b.outOfReach, rb.sceneObject())) {
    b.velocity = linear;  // kept for when it joins
    b.angularVelocity = angular;
    KeepOut(b);
    return;
  }
  if (!HasRoom()) return;
  AddBody(b, linear, angular);
}

void World3D::AddBody(BodyState& b, Vector3 linear, Vector3 angular) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  // A body rebuilt while it stays a member keeps its place (a ghost turning solid).
  b.joinNumber = NumberJoin(body, ColliderOf(&body, -1), b.joinNumber);
  _world.addRigidBody(&body);
  b.inWorld = true;
  b.dirty = false;
  b.useGravity = !rb._useGravity;  // forces ApplyProperties to set the gravity again
  if (b.tag.motion == Motion::kKinematic || b.isTrigger) {
    // A trigger looks for what enters it whether it moves or not, as one riding a body does.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  if (b.tag.motion == Motion::kKinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body.setLinearVelocity(Locked(linear, rb._linearFactor));
    body.setAngularVelocity(Locked(angular, rb._angularFactor));
  }
  b.velocity = b.angularVelocity = Vector3{};
  // Triggers riding the body take its new motion with them.
  for (ColliderState* c : b.colliders)
    if (c->trigger) RemoveObject(*c);
}

void World3D::ApplyProperties(BodyState& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  const bool dynamic = b.tag.motion == Motion::kDynamic;
  if (dynamic && rb._mass != b.mass) {
    const float mass = std::max(rb._mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (b.tag.solid) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    b.mass = rb._mass;
  }
  if (rb._useGravity != b.useGravity) {
    b.useGravity = rb._useGravity;
    int flags = body.getFlags();
    body.setFlags(b.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
  }
  if (rb._drag != b.drag || rb._angularDrag != b.angularDrag) {
    b.drag = rb._drag;
    b.angularDrag = rb._angularDrag;
    body.setDamping(DampingOf(b.drag), DampingOf(b.angularDrag));
  }
  if (rb._linearFactor != b.linearFactor || rb._angularFactor != b.angularFactor) {
    b.linearFactor = rb._linearFactor;
    b.angularFactor = rb._angularFactor;
    body.setLinearFactor(ToBt(b.linearFactor));
    body.setAngularFactor(ToBt(b.angularFactor));
    // The gyroscopic torque of a body that turns about one axis at most lies across that axis,
    // which it cannot turn about: leaving it out saves its solve for every particle.
    const Vector3 f = b.angularFactor;
    const bool oneAxis = int(f.x != 0) + int(f.y != 0) + int(f.z != 0) <= 1;
    const int flags = body.getFlags();
    body.setFlags(oneAxis ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                          : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  }
  const bool ccd = dynamic && rb._collisionDetection == CollisionDetection::kContinuous && b.minExtent > 0;
  body.setCcdMotionThreshold(ccd ? b.minExtent : 0);
  body.setCcdSweptSphereRadius(ccd ? b.minExtent * 0.8f : 0);
}

void World3D::PlaceBody(BodyState& b) {
  Transform& t = b.owner->sceneObject().transform();
  const uint64_t stamp = t.changeStamp();
  if (stamp == b.placedStamp) return;
  b.placedStamp = stamp;
  const Vector3 p = t.position();
  const Quaternion q = t.rotation();
  if (p == b.position && q == b.rotation) return;
  // Moved by code since the last step: a kinematic body gets its velocity from the move, a
  // dynamic one is put there keeping its velocity.
  b.position = p;
  b.rotation = q;
  const btTransform x = BodyFrame(p, q, b.com);
  b.body->setWorldTransform(x);
  if (!b.inWorld) return;  // placed when it joins
  if (!WithinReach(*b.body->getCollisionShape(), x, b.outOfReach, b.owner->sceneObject())) {
    TakeOut(_world, b);
    KeepOut(b);
    return;
  }
  if (b.tag.motion == Motion::kDynamic) {
    b.body->setInterpolationWorldTransform(x);
    b.body->activate(true);
  }
  _world.updateSingleAabb(b.body.get());
}

void World3D::KeepOut(BodyState& b) {
  // Its riders go with it; they join again after it.
  for (ColliderState* c : b.colliders)
    if (c->trigger) RemoveObject(*c);
  Pend(b);
}

void World3D::PlaceTriggers(BodyState& b) {
  if (!b.inWorld) return;
  const btTransform& x = b.body->getWorldTransform();
  for (ColliderState* c : b.colliders) {
    if (!c->trigger || (b.isTrigger && c == b.single)) continue;
    c->object.setWorldTransform(x * btTransform(ToBt(c->rotation), ToBt(c->position - b.com)));
    if (!c->objectInWorld)
      AddObject(*c);
    else if (WithinReach(*c->shape, c->object.getWorldTransform(), c->outOfReach, c->owner->sceneObject()))
      _world.updateSingleAabb(&c->object);
    else
      RemoveObject(*c);  // AddObject above tries again after the next step
  }
}

void World3D::WakeAroundMovedStatics() {
  if (_movedStatics.empty()) return;
  const int n = _dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const ObjectTag* t0 = TagOf(m->getBody0());
    const ObjectTag* t1 = TagOf(m->getBody1());
    const bool moved =
        (t0 && t0->collider && t0->collider->moved) || (t1 && t1->collider && t1->collider->moved);
    if (!moved) continue;
    if (btRigidBody* r = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody0()))) r->activate(true);
    if (btRigidBody* r = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody1()))) r->activate(true);
  }
}

}  // namespace platform::detail
