// The 3D world: see detail/bullet_world.h for the map of Bullet objects, and
// detail/world3d_parts.h for the files it is spread over. This one: construction and teardown,
// room, bounds and the applied matrix; the step (refresh, step, poses back to transforms,
// contact scan).

#include "platform/log/log.h"
#include "platform/physics/detail/bullet_memory.h"
#include "platform/physics/detail/solver_settings.h"
#include "platform/physics/detail/sphere_pair.h"
#include "platform/physics/detail/world3d_parts.h"
#include "platform/scene/scene_object.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace platform::detail {

BodyState::BodyState(Rigidbody& rb) : owner(&rb) {
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty, btVector3(0, 0, 0));
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&tag);
  body->setSleepingThresholds(kSolverSettings.sleepLinear, kSolverSettings.sleepAngular);
  tag.body = this;
}

World3D::World3D(Engine& engine) : _engine(engine), _filter(std::make_unique<PairFilter>()) {
  InstallBulletMemory();
  // Sphere pairs keep their contact point from step to step, so that the solver starts a pile
  // from the impulses of the step before (detail/sphere_pair.h).
  UseKeptSphereContacts(_dispatcher);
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
  ApplyPoolSizes(info);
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

bool World3D::WithinReach(const btCollisionShape& shape, const btTransform& x, bool& out,
                          const SceneObject& what) {
  btVector3 min, max;
  shape.getAabb(x, min, max);
  bool within = true;
  for (int i = 0; i < 3; ++i)  // false for NaN too
    within = within && std::fabs(min[i]) <= kMaxReach && std::fabs(max[i]) <= kMaxReach;
  if (!within && !out)
    log::Error(
        "3D physics: \"" + what.name() + "\" reaches beyond " + std::to_string(int(kMaxReach)) +
        " units or is not finite: its body or collider stays out of the world until it is within reach");
  out = !within;
  return within;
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

// ---- [SECTION] step ----------------------------------------------------------------------------

void World3D::Simulate(float dt) {
  Refresh();
  // Statics that moved take part in this step, against sleeping bodies too, and wake the
  // bodies they now touch after it (Refresh woke those they touched before).
  for (ColliderState* c : _movedStatics) c->object.forceActivationState(ACTIVE_TAG);
  Reorder();
  NoteStepStarts();
  _world.stepSimulation(dt, 0, dt);
  WakeAroundMovedStatics();
  for (ColliderState* c : _movedStatics) {
    c->object.forceActivationState(ISLAND_SLEEPING);
    c->moved = false;
  }
  _movedStatics.clear();
  WritePoses();
  TouchMovingTriggers();
  ScanContacts();
}

void World3D::NoteStepStarts() {
  ++_steps;
  const btAlignedObjectArray<btRigidBody*>& bodies = _world.getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    BodyState* b = static_cast<const ObjectTag*>(bodies[i]->getUserPointer())->body;
    const btVector3& now = bodies[i]->getWorldTransform().getOrigin();
    b->stepBefore = b->stepStartNumber + 1 == _steps ? b->stepStart : now;
    b->stepStart = now;
    b->stepStartNumber = _steps;
  }
}

// Bullet finds contacts at the poses a step starts from, then moves the bodies. A solid is held
// off by those contacts, but a trigger is not: its entry would come a step after the pose at
// which it first overlapped, with the body a whole step further on. A falling particle that
// turns solid at its trigger's entry (4 units a second, 0.08 a step, against a drawn line 0.1
// thick) would then turn solid with its centre inside the line, and be pushed out of whichever
// face is nearest: the far one, or the end of a segment shorter than the line is thick, and it
// falls through. So the pairs of moving triggers are looked at again where the step left them,
// and the scan that follows reports what they overlap now. The next step's own pass over them
// finds the same and reports nothing twice.
void World3D::TouchMovingTriggers() {
  auto moving = [](const btCollisionObject* o) {
    const ObjectTag* t = TagOf(o);
    return t && t->trigger && t->motion != Motion::kStatic;
  };
  _world.updateAabbs();
  _world.computeOverlappingPairs();
  btBroadphasePairArray& pairs = _broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  btDispatcherInfo& info = _world.getDispatchInfo();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (moving(a) || moving(b)) _dispatcher.getNearCallback()(pair, _dispatcher, info);
  }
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

}  // namespace platform::detail
