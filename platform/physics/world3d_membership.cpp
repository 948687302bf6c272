// The 3D world's membership: components joining and leaving, colliders attached to bodies,
// their own Bullet objects added and removed, and room made ahead. See detail/bullet_world.h.

#include "platform/physics/detail/bullet_memory.h"
#include "platform/physics/detail/world3d_parts.h"
#include "platform/scene/scene_object.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <vector>

namespace platform::detail {
namespace {

// What World3D::Reserve makes room for, per body of a pile: contact points, and broad-phase pairs
// (boxes that overlap, touching or not, each with its contact manifold). The game's pour of 1300
// droplets reached 2.05 points and 4.03 pairs (4.07 manifolds) a body; beyond these the lists
// and arrays grow as before.
constexpr size_t kContactsPerBody = 3;
constexpr size_t kPairsPerBody = 6;

}  // namespace

void World3D::Join(Rigidbody& rb) {
  BodyState& b = *rb._state;
  if (b.registered) return;
  b.world = this;
  b.registered = true;
  b.dirty = true;
  AddMember(_bodies, b);
  rb.sceneObject().Watch();
  Pend(b);
  // Its colliders are new to the pairs; colliders below that belong to it now (it was added
  // above them) move over in the refresh.
  for (ColliderState* c : b.colliders) c->serial = ++_serial;
  _foundColliders.clear();
  rb.sceneObject().GetComponentsInChildren(_foundColliders, true);
  for (Collider* c : _foundColliders) Pend(*c->_state);
}

void World3D::Leave(Rigidbody& rb) {
  BodyState& b = *rb._state;
  if (!b.registered) return;
  if (b.inWorld) _world.removeRigidBody(b.body.get());
  b.inWorld = false;
  for (ColliderState* c : b.colliders) RemoveObject(*c);
  // The next life starts at rest unless a velocity is set before it joins.
  b.velocity = b.angularVelocity = Vector3{};
  RemoveMember(_bodies, b);
  Unpend(_pendingBodies, b);
  b.joinNumber = 0;
  rb.sceneObject().Unwatch();
  b.registered = false;
  b.dirty = true;
}

void World3D::Forget(Rigidbody& rb) {
  BodyState& b = *rb._state;
  Leave(rb);
  // Its colliders move with the next body up, or become static.
  std::vector<ColliderState*> orphans;
  orphans.swap(b.colliders);
  b.single = nullptr;
  for (ColliderState* c : orphans) {
    c->body = nullptr;
    Rigidbody* next = FindBody(c->owner->sceneObject(), &rb);
    Attach(*c, next ? next->_state.get() : nullptr);
  }
}

void World3D::Join(Collider& col) {
  ColliderState& c = *col._state;
  if (c.registered) return;
  c.world = this;
  c.registered = true;
  c.layer = -1;
  AddMember(_colliders, c);
  col.sceneObject().Watch();
  Rigidbody* rb = FindBody(col.sceneObject(), nullptr);
  Attach(c, rb ? rb->_state.get() : nullptr);
}

void World3D::Leave(Collider& col) {
  ColliderState& c = *col._state;
  if (!c.registered) return;
  Detach(c);
  RemoveMember(_colliders, c);
  Unpend(_pendingColliders, c);
  col.sceneObject().Unwatch();
  c.registered = false;
}

void World3D::Reserve(const SceneObject& prototype, size_t copies) {
  std::vector<Rigidbody*> rigidbodies;
  std::vector<Collider*> colliders;
  prototype.GetComponentsInChildren(rigidbodies, true);
  prototype.GetComponentsInChildren(colliders, true);
  if (copies == 0 || (rigidbodies.empty() && colliders.empty())) return;
  const size_t bodies = _bodies.size() + copies * rigidbodies.size();
  const size_t members = _colliders.size() + copies * colliders.size();
  _bodies.reserve(bodies);
  _colliders.reserve(members);
  // The contact scan looks at every manifold of a pile (one a pair, with or without points) and
  // keeps touching the pairs Bullet keeps; fewer enter in one step (0.6 a body).
  const size_t points = kContactsPerBody * bodies;
  const size_t pairs = kPairsPerBody * bodies;
  _candidates.reserve(pairs);
  _dispatcher.Reserve(pairs);
  _touching.reserve(pairs);
  _nextTouching.reserve(pairs);
  _events.reserve(bodies);

  // Bullet: its lists of objects and bodies, the union find of the islands and the solver's pools
  // sized now; the arrays out of reach that it grows in a step (island lists, the pair cache, the
  // predictive contacts) and its small blocks (broad-phase proxies and tree nodes, the shapes
  // built at a collider's first join) made in its block memory.
  const size_t objects = bodies + members;  // each body, each static or trigger collider
  _world.getCollisionObjectArray().reserve(int(objects));
  _order.reserve(objects + size_t(_world.getNumCollisionObjects()));
  _world.getNonStaticRigidBodies().reserve(int(bodies));
  _world.getSimulationIslandManager()->getUnionFind().allocate(int(objects));
  _solver.Reserve(int(bodies) + 1, int(points));  // + 1: the one solver body of every static
  using Growth = BulletBlocks::Growth;
  const size_t proxies = copies * (rigidbodies.size() + colliders.size());
  std::vector<BulletBlocks> needs = {
      {sizeof(void*), bodies, Growth::kDoubling},            // the island callback's bodies ...
      {sizeof(void*), pairs, Growth::kDoubling},             // ... and manifolds
      {sizeof(void*), bodies, Growth::kDoubling},            // the island manager's bodies ...
      {sizeof(void*), pairs, Growth::kDoubling},             // ... and manifolds
      {sizeof(void*), pairs, Growth::kDoubling},             // the dispatcher's manifolds
      {sizeof(void*), bodies, Growth::kDoubling},            // predictive manifolds
      {sizeof(btBroadphasePair), pairs, Growth::kDoubling},  // the pair cache ...
      {sizeof(int), pairs, Growth::kDoubling},               // ... its hash table ...
      {sizeof(int), pairs, Growth::kDoubling},               // ... and chains
      {sizeof(btDbvtProxy), proxies},                        // the ray tree's proxies ...
      {sizeof(btDbvtNode), 2 * proxies},                     // ... and nodes
  };
  for (const Collider* c : colliders) {
    size_t bytes = sizeof(btSphereShape);
    switch (c->Shape().kind) {
      case ShapeDesc::Kind::kSphere:
        bytes = sizeof(btSphereShape);
        break;
      case ShapeDesc::Kind::kBox:
        bytes = sizeof(btBoxShape);
        break;
      case ShapeDesc::Kind::kCapsule:
        bytes = sizeof(btCapsuleShape);
        break;
    }
    needs.push_back({bytes, copies});
  }
  ReserveBulletMemory(needs);
}

void World3D::Attach(ColliderState& c, BodyState* b) {
  c.body = b;
  c.serial = ++_serial;  // a new attachment is a new collider for the pairs
  c.layer = -1;          // placement and Bullet object are built again
  Pend(c);
  if (b) {
    b->colliders.push_back(&c);
    b->dirty = true;
    Pend(*b);
  }
}

// Takes a body out of Bullet before a shape it uses changes or goes, keeping its velocities;
// Rebuild puts it back with its shapes. Until then it names none of them, in or out of the
// world: a collider's shape goes with the collider.
void TakeOut(btDiscreteDynamicsWorld& world, BodyState& b) {
  if (b.inWorld) {
    b.velocity = FromBt(b.body->getLinearVelocity());
    b.angularVelocity = FromBt(b.body->getAngularVelocity());
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.body->setCollisionShape(&b.empty);
  while (b.compound.getNumChildShapes() > 0)
    b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
  b.dirty = true;
}

void World3D::Detach(ColliderState& c) {
  RemoveObject(c);
  if (BodyState* b = c.body) {
    std::erase(b->colliders, &c);
    Pend(*b);
    // A trigger is its own object and no part of the body's shape, mass or layers: the body
    // stays in Bullet as it is (a droplet dropping its trigger keeps its place and pairs),
    // unless the body is that trigger.
    const bool applied = c.layer >= 0;
    if (!(applied && c.trigger) || b->single == &c) {
      if (b->single == &c || b->usesCompound) TakeOut(_world, *b);
      if (b->single == &c) {
        b->single = nullptr;
        b->isTrigger = false;
      }
      b->dirty = true;
    }
  }
  c.body = nullptr;
}

void World3D::AddObject(ColliderState& c) {
  c.tag.body = c.body;
  c.tag.collider = &c;
  c.tag.motion = c.body ? c.body->tag.motion : Motion::kStatic;
  c.tag.trigger = c.trigger;
  c.tag.solid = !c.trigger;
  c.tag.layers = 1u << c.layer;
  c.tag.collides = Collides(c);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object.setCollisionFlags(flags);
  c.object.setCollisionShape(c.shape.get());
  c.object.setUserPointer(&c.tag);
  if (!WithinReach(*c.shape, c.object.getWorldTransform(), c.outOfReach, c.owner->sceneObject())) {
    Pend(c);  // tries again at each refresh
    return;
  }
  if (!HasRoom()) return;
  NumberJoin(c.object, &c);
  _world.addCollisionObject(&c.object);
  c.objectInWorld = true;
  if (c.body) {
    c.object.forceActivationState(DISABLE_DEACTIVATION);  // a trigger that rides a body
  } else {
    // A static rests unless it moved in this step; then it is looked at against sleeping
    // bodies too and wakes those it touches.
    c.object.forceActivationState(ISLAND_SLEEPING);
    c.moved = true;
    _movedStatics.push_back(&c);
  }
}

void World3D::RemoveObject(ColliderState& c) {
  if (!c.objectInWorld) return;
  _world.removeCollisionObject(&c.object);
  c.objectInWorld = false;
  if (c.moved) {
    std::erase(_movedStatics, &c);
    c.moved = c.aabbStale = false;
  }
}

template <class T>
void World3D::Unpend(std::vector<T*>& list, T& member) {
  if (!member.pending) return;
  std::erase(list, &member);
  member.pending = false;
}

}  // namespace platform::detail
