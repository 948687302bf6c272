// The 3D world: see detail/bullet_world.h for the map of Bullet objects.
//
// [SECTION] Sections
//   filters      which pairs of Bullet objects Bullet looks at, per object and per compound child
//   membership   Join / Leave / Forget, attaching colliders to bodies
//   refresh      bringing Bullet in line with the components before a step or a query
//   step         Simulate: refresh, step, poses back to transforms, contact scan
//   callbacks    Deliver: trigger and contact entries to the components

#include "platform/log/log.h"
#include "platform/physics/detail/bullet_memory.h"
#include "platform/physics/detail/bullet_world.h"
#include "platform/physics/detail/solver_settings.h"
#include "platform/physics/detail/world_shared.h"
#include "platform/scene/scene_object.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace platform::detail {
namespace {

// A pair touches from the step in which its closest points are this near (units); it stays
// touching while Bullet keeps the pair (their boxes, widened by Bullet's contact margin, overlap)
// or, for a compound's children, any contact point for it, so that a resting contact that
// hovers around zero distance does not enter again and again.
constexpr float kTouchSlop = 0.002f;
// What World3D::Reserve makes room for, per body of a pile: contact points, and broad-phase pairs
// (boxes that overlap, touching or not, each with its contact manifold). The game's pour of 1300
// droplets reached 2.05 points and 4.03 pairs (4.07 manifolds) a body; beyond these the lists
// and arrays grow as before.
constexpr size_t kContactsPerBody = 3;
constexpr size_t kPairsPerBody = 6;
// Shapes are never thinner than this (units), whatever the scale.
constexpr float kMinExtent = 1e-4f;

// The key of a pair of colliders by their serials, the same whichever comes first.
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

const ObjectTag* TagOf(const btCollisionObject* o) {
  return static_cast<const ObjectTag*>(o->getUserPointer());
}

// ---- [SECTION] filters ---------------------------------------------------------------------

bool PairWanted(const ObjectTag& a, const ObjectTag& b) {
  if (a.body && a.body == b.body) return false;
  if (a.trigger && b.trigger) return false;
  if ((!a.collider && !a.solid) || (!b.collider && !b.solid)) return false;  // a body without solids
  if ((a.layers & b.collides) == 0 || (b.layers & a.collides) == 0) return false;
  if (a.trigger || b.trigger) return a.motion != Motion::kStatic || b.motion != Motion::kStatic;
  return a.motion == Motion::kDynamic || b.motion == Motion::kDynamic;
}

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && PairWanted(*a, *b);
  }
};

// The layers an applied collider meets: its layer's row of the matrix, less what it excludes.
uint32_t Collides(const ColliderState& c) { return c.world->CollideMask(1u << c.layer) & ~c.excludes; }

// Compound children are filtered by their own layers; shapes carry their collider's state.
bool ChildPairWanted(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderState*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderState*>(s1->getUserPointer());
  if (!c0 || !c1 || c0->layer < 0 || c1->layer < 0) return true;
  return (Collides(*c0) & (1u << c1->layer)) != 0 && (Collides(*c1) & (1u << c0->layer)) != 0;
}

// A sphere held in the z = 0 plane whose centre got inside a box that ends at that plane (a
// drawn line is committed at z = -0.5, one deep, so its front face is the plane) is pushed out
// by Bullet through the nearest face, the one at z = 0: along the axis the sphere cannot move
// along, so it sinks through the box. Such a contact is turned towards the nearest face in the
// plane. `sphereIsA`: the sphere is the manifold's first object.
void PushOutInPlane(btManifoldPoint& cp, const btCollisionObjectWrapper* sphereW,
                    const btCollisionObjectWrapper* boxW, bool sphereIsA) {
  if (std::fabs(cp.m_normalWorldOnB.z()) < 0.5f) return;
  const btRigidBody* body = btRigidBody::upcast(sphereW->getCollisionObject());
  if (!body || body->getLinearFactor().z() != 0) return;
  const btTransform& box = boxW->getWorldTransform();
  const btVector3 half =
      static_cast<const btBoxShape*>(boxW->getCollisionShape())->getHalfExtentsWithMargin();
  const btVector3 centre = sphereW->getWorldTransform().getOrigin();
  const btVector3 local = box.invXform(centre);
  int face = -1;
  btScalar depth = 0;  // from the centre out to that face
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(box.getBasis().getColumn(i).z()) > 0.5f) continue;  // a face across the plane
    const btScalar d = half[i] - std::fabs(local[i]);
    if (d < 0) return;  // the centre is outside the box in the plane: Bullet's normal is right
    if (face < 0 || d < depth) {
      face = i;
      depth = d;
    }
  }
  if (face < 0) return;
  btVector3 n = box.getBasis().getColumn(face) * (local[face] < 0 ? btScalar(-1) : btScalar(1));
  n.setZ(0);
  if (n.length2() < btScalar(1e-12)) return;
  n.normalize();  // from the box towards the sphere
  const btScalar radius = static_cast<const btSphereShape*>(sphereW->getCollisionShape())->getRadius();
  const btVector3 onBox = centre + n * depth, onSphere = centre - n * radius;
  const btVector3& onA = sphereIsA ? onSphere : onBox;
  const btVector3& onB = sphereIsA ? onBox : onSphere;
  cp.m_normalWorldOnB = sphereIsA ? n : -n;
  cp.m_positionWorldOnA = onA;
  cp.m_positionWorldOnB = onB;
  cp.m_localPointA = (sphereIsA ? sphereW : boxW)->getCollisionObject()->getWorldTransform().invXform(onA);
  cp.m_localPointB = (sphereIsA ? boxW : sphereW)->getCollisionObject()->getWorldTransform().invXform(onB);
  cp.m_distance1 = -(depth + radius);
}

// A side's material: its Bullet object's, which carries its one collider's (set when the
// collider is refreshed or its body rebuilt), or a compound child's own collider's.
void MaterialOf(const btCollisionObjectWrapper* w, float& friction, float& bounciness) {
  const btCollisionObject* o = w->getCollisionObject();
  const auto* c = w->getCollisionShape() == o->getCollisionShape()
                      ? nullptr
                      : static_cast<const ColliderState*>(w->getCollisionShape()->getUserPointer());
  friction = c ? c->owner->friction() : float(o->getFriction());
  bounciness = c ? c->owner->bounciness() : float(o->getRestitution());
}

// Contacts that Bullet makes without calling ContactAdded (continuous collision's predictive
// ones) combine the materials of this world's objects the same way. The hook is Bullet's, for
// the whole process: objects of other Bullet worlds (they do not ask for the material callback)
// keep Bullet's own rule, the product.
bool BothOurs(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getCollisionFlags() & b->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) !=
         0;
}
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  if (BothOurs(a, b)) return (a->getFriction() + b->getFriction()) * btScalar(0.5);
  return std::clamp(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  if (BothOurs(a, b)) return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
  return a->getRestitution() * b->getRestitution();
}

// Materials: the average of the two colliders' friction and bounciness; deep sphere-in-box
// contacts of plane-held spheres turned into the plane. Bullet calls this for every point it
// adds or refreshes, so it reads what the objects at hand carry.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  float f0, b0, f1, b1;
  MaterialOf(w0, f0, b0);
  MaterialOf(w1, f1, b1);
  cp.m_combinedFriction = (f0 + f1) * 0.5f;
  cp.m_combinedRestitution = (b0 + b1) * 0.5f;
  const int t0 = w0->getCollisionShape()->getShapeType(), t1 = w1->getCollisionShape()->getShapeType();
  if (t0 == SPHERE_SHAPE_PROXYTYPE && t1 == BOX_SHAPE_PROXYTYPE) PushOutInPlane(cp, w0, w1, true);
  if (t0 == BOX_SHAPE_PROXYTYPE && t1 == SPHERE_SHAPE_PROXYTYPE) PushOutInPlane(cp, w1, w0, false);
  return true;
}

Rigidbody* FindBody(const SceneObject& start, const Rigidbody* exclude) {
  return NearestInParents<Rigidbody>(start, exclude);
}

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

}  // namespace

BodyState::BodyState(Rigidbody& rb) : owner(&rb) {
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty, btVector3(0, 0, 0));
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&tag);
  body->setSleepingThresholds(kSolverSettings.sleepLinear, kSolverSettings.sleepAngular);
  tag.body = this;
}

World3D::World3D(Engine& engine) : _engine(engine), _filter(std::make_unique<PairFilter>()) {
  InstallBulletMemory();
  _world.getPairCache()->setOverlapFilterCallback(_filter.get());
  _world.setForceUpdateAllAabbs(false);
  ApplySolverSettings(kSolverSettings, _world.getSolverInfo());
  // Process-wide hooks of Bullet; they read only the shapes' own states.
  gCompoundChildShapePairCallback = &ChildPairWanted;
  gCompoundCompoundChildShapePairCallback = &ChildPairWanted;
  gContactAddedCallback = &ContactAdded;
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  _gravity = engine.settings().gravity;
  _world.setGravity(ToBt(_gravity));
  _matrix = engine.settings().collides;
  engine.onPhysicsSimulate.Add(this, &World3D::Simulate);
  engine.onPhysicsCallbacks.Add(this, &World3D::Deliver);
}

World3D::~World3D() {
  _engine.onPhysicsSimulate.Remove(this, &World3D::Simulate);
  _engine.onPhysicsCallbacks.Remove(this, &World3D::Deliver);
  // Every component has left in its hooks; whatever is still here leaves without them.
  for (BodyState* b : _bodies) {
    if (b->inWorld) _world.removeRigidBody(b->body.get());
    b->inWorld = b->registered = false;
    b->world = nullptr;
  }
  for (ColliderState* c : _colliders) {
    RemoveObject(*c);
    c->registered = false;
    c->world = nullptr;
  }
}

btDefaultCollisionConstructionInfo World3D::PoolSizes() {
  // Pools that hold the pairs of a full dispenser, so that a steady frame does not allocate.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
  return info;
}

bool World3D::HasRoom() {
  if (_world.getNumCollisionObjects() < int(kMaxObjects) - 1)
    return true;  // handle 0 is the broad phase's own
  if (!_fullReported)
    log::Error("3D physics world is full (" + std::to_string(kMaxObjects) +
               " objects): a body or collider stays out");
  _fullReported = true;
  return false;
}

void World3D::Bounds(Vector3& lo, Vector3& hi) const {
  lo = hi = Vector3{};
  const btCollisionObjectArray& objects = _world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btVector3 min, max;
    objects[i]->getCollisionShape()->getAabb(objects[i]->getWorldTransform(), min, max);
    const Vector3 a = FromBt(min), b = FromBt(max);
    if (i == 0) {
      lo = a;
      hi = b;
      continue;
    }
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
  }
}

uint32_t World3D::CollideMask(uint32_t layers) const {
  uint32_t mask = 0;
  for (int l = 0; layers; ++l, layers >>= 1)
    if (layers & 1u) mask |= _matrix[static_cast<size_t>(l)];
  return mask;
}

ColliderState* World3D::ColliderOf(const btCollisionObject* object, int child) {
  const ObjectTag* tag = TagOf(object);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  const BodyState* b = tag->body;
  if (!b) return nullptr;
  if (!b->usesCompound) return b->single;
  if (child < 0 || child >= b->compound.getNumChildShapes()) return nullptr;
  return static_cast<ColliderState*>(b->compound.getChildShape(child)->getUserPointer());
}

// ---- [SECTION] membership --------------------------------------------------------------------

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
static void TakeOut(btDiscreteDynamicsWorld& world, BodyState& b) {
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

// ---- [SECTION] refresh -------------------------------------------------------------------------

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

template <class T>
void World3D::Unpend(std::vector<T*>& list, T& member) {
  if (!member.pending) return;
  std::erase(list, &member);
  member.pending = false;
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

  if (BodyState* b = c.body) {
    if (placed && !shapeChanged && !kindChanged) return;
    // Placement in the body's frame, from the local placements between the two objects (these
    // do not drift while the body moves).
    const auto [p, q] = PlaceInAncestor(t, b->owner->sceneObject().transform(), center);
    if (shapeChanged || kindChanged || p != c.position || q != c.rotation) {
      c.position = p;
      c.rotation = q;
      b->dirty = true;
      RemoveObject(c);  // a trigger's object is placed again with its body
    }
    return;
  }

  if (!c.objectInWorld || shapeChanged || kindChanged) {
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

  // Shape: the one solid as it is (unless it is turned on the body), else a compound of the
  // solids around the centre of mass, else its one unturned trigger as it is.
  b.single = nullptr;
  b.usesCompound = false;
  b.isTrigger = false;
  b.riders = false;
  uint32_t layers = 0, collides = 0;
  int solids = 0;
  ColliderState* first = nullptr;
  float minExtent = 0;
  for (ColliderState* c : b.colliders) {
    if (c->trigger) continue;
    layers |= 1u << c->layer;
    collides |= Collides(*c);
    minExtent = solids == 0 ? c->minExtent : std::min(minExtent, c->minExtent);
    if (!first) first = c;
    ++solids;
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
  btCollisionShape* shape = &b.empty;
  if (solids == 1 && first->rotation == Quaternion{}) {
    b.com = first->position;  // exactly on it, whatever the rounding above
    shape = first->shape.get();
    b.single = first;
  } else if (solids > 0) {
    for (ColliderState* c : b.colliders)
      if (!c->trigger)
        b.compound.addChildShape(btTransform(ToBt(c->rotation), ToBt(c->position - b.com)), c->shape.get());
    shape = &b.compound;
    b.usesCompound = true;
  } else if (b.colliders.size() == 1 && b.colliders[0]->rotation == Quaternion{}) {
    ColliderState* trigger = b.colliders[0];
    b.com = trigger->position;
    shape = trigger->shape.get();
    b.single = trigger;
    b.isTrigger = true;
    layers = 1u << trigger->layer;
    collides = Collides(*trigger);
  }
  body.setCollisionShape(shape);
  for (const ColliderState* c : b.colliders) b.riders = b.riders || (c->trigger && c != b.single);

  const Motion motion = rb._isKinematic ? Motion::kKinematic : Motion::kDynamic;
  b.tag = ObjectTag{&b, b.isTrigger ? b.single : nullptr, motion, b.isTrigger, solids > 0, layers, collides};
  b.minExtent = minExtent;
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
    const float mass = std::max(rb._mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (solids > 0) shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  b.mass = rb._mass;
  if (first) CarryMaterial(body, *first->owner);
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
  if (!HasRoom()) return;
  // A body rebuilt while it stays a member keeps its place (a ghost turning solid).
  b.joinNumber = NumberJoin(body, ColliderOf(&body, -1), b.joinNumber);
  _world.addRigidBody(&body);
  b.inWorld = true;
  b.dirty = false;
  b.useGravity = !rb._useGravity;  // forces ApplyProperties to set the gravity again
  if (motion == Motion::kKinematic || b.isTrigger) {
    // A trigger looks for what enters it whether it moves or not, as one riding a body does.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  if (motion == Motion::kKinematic) {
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
  if (b.tag.motion == Motion::kDynamic) {
    b.body->setInterpolationWorldTransform(x);
    b.body->activate(true);
  }
  _world.updateSingleAabb(b.body.get());
}

void World3D::PlaceTriggers(BodyState& b) {
  if (!b.inWorld) return;
  const btTransform& x = b.body->getWorldTransform();
  for (ColliderState* c : b.colliders) {
    if (!c->trigger || (b.isTrigger && c == b.single)) continue;
    c->object.setWorldTransform(x * btTransform(ToBt(c->rotation), ToBt(c->position - b.com)));
    if (!c->objectInWorld)
      AddObject(*c);
    else
      _world.updateSingleAabb(&c->object);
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

// ---- [SECTION] step ----------------------------------------------------------------------------

void World3D::Simulate(float dt) {
  Refresh();
  // Statics that moved take part in this step, against sleeping bodies too, and wake the
  // bodies they now touch after it (Refresh woke those they touched before).
  for (ColliderState* c : _movedStatics) c->object.forceActivationState(ACTIVE_TAG);
  Reorder();
  _world.stepSimulation(dt, 0, dt);
  WakeAroundMovedStatics();
  for (ColliderState* c : _movedStatics) {
    c->object.forceActivationState(ISLAND_SLEEPING);
    c->moved = false;
  }
  _movedStatics.clear();
  WritePoses();
  ScanContacts();
}

// Bullet walks its objects and bodies in the order of its lists, several times a step. An object
// that joins goes to the end; one that leaves leaves its gap to the last one. So after a while
// the lists are no longer in the order the members joined, and the walks jump about memory: a
// pool's bodies lie side by side in the order they were made (see bullet_memory.h), which is
// the order they are handed out and join (a body rebuilt while it stays a member, a ghost
// turning solid, keeps its place). The order of joining is also the solver's best for a pile,
// the oldest at the bottom: a pile solved top down from the freshest particles sinks into
// itself. It is the same for the same inputs.
void World3D::Reorder() {
  if (++_stepsSinceReorder < kReorderEvery) return;
  _stepsSinceReorder = 0;
  auto reorder = [&](auto& list, auto&& placed) {
    _order.clear();
    bool inOrder = true;
    for (int i = 0; i < list.size(); ++i) {
      _order.push_back({list[i]->getUserIndex(), list[i]});
      inOrder = inOrder && (i == 0 || _order[size_t(i) - 1].first < _order[size_t(i)].first);
    }
    if (inOrder) return;
    std::sort(_order.begin(), _order.end());  // the numbers are unique
    for (int i = 0; i < list.size(); ++i) {
      list[i] = static_cast<std::remove_reference_t<decltype(list[i])>>(_order[size_t(i)].second);
      placed(*list[i], i);
    }
  };
  reorder(_world.getCollisionObjectArray(), [](btCollisionObject& o, int i) { o.setWorldArrayIndex(i); });
  reorder(_world.getNonStaticRigidBodies(), [](btRigidBody&, int) {});
}

void World3D::WritePoses() {
  // The world's own results are no change for it to take back at the next refresh.
  const Engine::QuietWatch quiet(_engine);
  // In Bullet's order, which follows memory (Reorder); the order does not change what is written.
  const btAlignedObjectArray<btRigidBody*>& bodies = _world.getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    const btRigidBody& body = *bodies[i];
    if (!body.isActive()) continue;
    BodyState* b = static_cast<const ObjectTag*>(body.getUserPointer())->body;
    if (b->tag.motion != Motion::kDynamic) continue;
    const btTransform& x = body.getWorldTransform();
    Transform& t = b->owner->sceneObject().transform();
    const Quaternion q = FromBt(x.getRotation());
    const Vector3 origin = FromBt(x.getOrigin());
    t.SetPositionAndRotation(b->com == Vector3{} ? origin : origin - q * b->com, q);
    // What the transform reports now, so that only a move by code differs at the next refresh.
    b->position = t.position();
    b->rotation = t.rotation();
    if (b->riders) PlaceTriggers(*b);
  }
}

btPersistentManifold* ScanDispatcher::getNewManifold(const btCollisionObject* b0,
                                                     const btCollisionObject* b1) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  // Each object carries the serial of the one collider it stands for (World3D::NumberJoin).
  const auto a = uint32_t(b0->getUserIndex2()), b = uint32_t(b1->getUserIndex2());
  _manifolds.push_back({m, a && b && a != b ? PairKey(a, b) : 0, false});
  return m;
}

void ScanDispatcher::releaseManifold(btPersistentManifold* manifold) {
  // Bullet moves its last manifold into the gap: so does the list beside it.
  const size_t i = size_t(manifold->m_index1a);
  if (_manifolds[i].touching && _held.Remove(_manifolds[i].key)) _released.push_back(_manifolds[i].key);
  _manifolds[i] = _manifolds.back();
  _manifolds.pop_back();
  btCollisionDispatcher::releaseManifold(manifold);
}

void ScanDispatcher::Reserve(size_t pairs) {
  _manifolds.reserve(pairs);
  _held.Reserve(pairs);
  _released.reserve(pairs);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  LetGo(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  // A body's go through removeRigidBody.
  if (!btRigidBody::upcast(object)) LetGo(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::LetGo(const btCollisionObject& object) {
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    btPersistentManifold& m = *m_predictiveManifolds[i];
    if (m.getBody0() != &object && m.getBody1() != &object) continue;
    m.clearManifold();
    m.setBodies(m.getBody0() == &object ? &_gone : m.getBody0(),
                m.getBody1() == &object ? &_gone : m.getBody1());
  }
}

void World3D::ScanContacts() {
  // The pairs that touched at the last scan: those a manifold holds, those whose last manifold
  // went since (one built again for the pair keeps it touching), and compound ones.
  std::vector<uint64_t>& released = _dispatcher.released();
  std::sort(released.begin(), released.end());
  auto unheldBefore = [&](uint64_t key) {
    return std::binary_search(released.begin(), released.end(), key) ||
           std::binary_search(_touching.begin(), _touching.end(), key);
  };
  const bool anyUnheld = !released.empty() || !_touching.empty();

  _candidates.clear();
  std::vector<ScanDispatcher::Manifold>& manifolds = _dispatcher.manifolds();
  for (int i = 0; i < int(manifolds.size()); ++i) {
    const ScanDispatcher::Manifold& info = manifolds[size_t(i)];
    const btPersistentManifold* m = info.manifold;
    if (info.key != 0) {
      // Two objects that stand for one collider each: one pair for the whole manifold, at its
      // closest point. Without points (Bullet drops a sphere pair's point as soon as a hair's gap
      // opens) it keeps a touching pair touching as long as Bullet keeps the pair. A manifold
      // that holds its pair is not read again; one that does not can only start to touch, or
      // take over a pair from one that went.
      if (info.touching) continue;
      const int k = m->getNumContacts();
      int closest = -1;
      float distance = std::numeric_limits<float>::infinity();
      for (int j = 0; j < k; ++j)
        if (const float d = m->getContactPoint(j).getDistance(); closest < 0 || d < distance) {
          closest = j;
          distance = d;
        }
      if (distance <= kTouchSlop || (anyUnheld && unheldBefore(info.key)))
        _candidates.push_back({info.key, distance, i, closest});
      continue;
    }
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const ColliderState* a = ColliderOf(m->getBody0(), p.m_index0);
      const ColliderState* b = ColliderOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b) continue;
      _candidates.push_back({PairKey(a->serial, b->serial), p.getDistance(), i, j});
    }
  }
  std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  _nextTouching.clear();
  for (size_t i = 0; i < _candidates.size();) {
    const Candidate& c = _candidates[i];  // the closest point of its pair
    size_t next = i + 1;
    while (next < _candidates.size() && _candidates[next].key == c.key) ++next;
    const bool was = _dispatcher.held().Contains(c.key) || unheldBefore(c.key);
    if (was || c.distance <= kTouchSlop) {
      for (size_t j = i; j < next; ++j)
        if (ScanDispatcher::Manifold& info = manifolds[size_t(_candidates[j].manifold)];
            info.key == c.key && !info.touching)
          _dispatcher.Hold(info);
      if (!_dispatcher.held().Contains(c.key)) _nextTouching.push_back(c.key);  // in key order
      if (!was) {
        const btPersistentManifold* m = manifolds[size_t(c.manifold)].manifold;
        const btManifoldPoint& p = m->getContactPoint(c.point);
        ColliderState* a = ColliderOf(m->getBody0(), p.m_index0);
        ColliderState* b = ColliderOf(m->getBody1(), p.m_index1);
        Vector3 normal = FromBt(p.m_normalWorldOnB);  // from b towards a
        const Vector3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        if (a->serial > b->serial) {
          std::swap(a, b);
          normal = -normal;
        }
        _events.push_back({Ref<Collider>(a->owner), Ref<Collider>(b->owner), point, normal,
                           a->trigger || b->trigger, a->trigger});
      }
    }
    i = next;
  }
  _touching.swap(_nextTouching);
  released.clear();
}

// ---- [SECTION] callbacks -----------------------------------------------------------------------

bool World3D::Live(const Collider* c) {
  return c && c->_state->registered && c->isActiveAndEnabled() && !c->isDestroyRequested() &&
         !c->sceneObject().isDestroyRequested();
}

void World3D::UpdateReceivers(ColliderState& c) {
  const SceneObject& own = c.owner->sceneObject();
  const SceneObject* body = c.body ? &c.body->owner->sceneObject() : nullptr;
  if (body == &own) body = nullptr;
  if (c.receiversStamp == own.componentsStamp() && c.receiversBody == body &&
      (!body || c.receiversBodyStamp == body->componentsStamp()))
    return;
  c.receiversStamp = own.componentsStamp();
  c.receiversBody = body;
  c.receiversBodyStamp = body ? body->componentsStamp() : 0;
  c.receiverCount = 0;
  c.moreReceivers.clear();
  // Every component of the collider's object and of its body's object that takes a callback.
  for (const SceneObject* o : {&own, body}) {
    if (!o) continue;
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component& r = o->GetComponentAt(i);
      const ColliderState::Receiver receiver{Ref<Component>(r), r.physicsCallbacks()};
      if (!receiver.callbacks) continue;
      if (c.receiverCount < ColliderState::kReceiversInPlace)
        c.receivers[c.receiverCount] = receiver;
      else
        c.moreReceivers.push_back(receiver);
      ++c.receiverCount;
    }
  }
}

void World3D::Deliver() {
  // Calls `send` on each receiver of `self` while both colliders stay in the world: an entry
  // stops as soon as a callback disables, deactivates or destroys either of them. The receivers
  // are copied first: a callback may add or remove components.
  auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other, uint8_t kind, auto&& send) {
    if (!Live(self.Get()) || !Live(other.Get())) return;
    ColliderState& state = *self->_state;
    UpdateReceivers(state);
    _receivers.clear();
    for (size_t i = 0; i < state.receiverCount; ++i)
      if (const ColliderState::Receiver& r = state.ReceiverAt(i); r.callbacks & kind)
        _receivers.push_back(r.component);
    for (size_t i = 0; i < _receivers.size(); ++i) {
      if (!Live(self.Get()) || !Live(other.Get())) return;
      Component* r = _receivers[i].Get();
      if (r && r->isActiveAndEnabled() && !r->isDestroyRequested()) send(*r);
    }
  };
  auto contactFor = [](Collider& self, Collider& other, Vector3 point, Vector3 normal) {
    Contact c;
    c.collider = self;
    c.otherCollider = other;
    Rigidbody* rb = other._state->body ? other._state->body->owner : nullptr;
    c.otherRigidbody = rb;
    SceneObject& o = rb ? rb->sceneObject() : other.sceneObject();
    c.otherObject = o;
    c.otherTransform = o.transform();
    c.point = point;
    c.normal = normal;
    return c;
  };

  for (size_t i = 0; i < _events.size(); ++i) {
    const Event e = _events[i];
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    if (e.trigger) {
      const Ref<Collider>& trigger = e.aIsTrigger ? e.a : e.b;
      const Ref<Collider>& other = e.aIsTrigger ? e.b : e.a;
      deliver(trigger, other, Component::kTriggerCallback, [&](Component& r) { r.OnTriggerEnter(*other); });
      deliver(other, trigger, Component::kTriggerCallback, [&](Component& r) { r.OnTriggerEnter(*trigger); });
    } else {
      const Contact forA = contactFor(*a, *b, e.point, e.normal);
      const Contact forB = contactFor(*b, *a, e.point, -e.normal);
      deliver(e.a, e.b, Component::kContactCallback, [&](Component& r) { r.OnContactEnter(forA); });
      deliver(e.b, e.a, Component::kContactCallback, [&](Component& r) { r.OnContactEnter(forB); });
    }
  }
  _events.clear();
}

}  // namespace platform::detail
