#pragma once
// The bridge between the 3D physics components and Bullet. Only the physics .cpp files include
// this header; nothing public names a Bullet type.
//
// Map
//   ObjectTag      what a Bullet collision object stands for (its user pointer)
//   ColliderState  per Collider: its shape, its own Bullet object, its placement
//   BodyState      per Rigidbody: the btRigidBody, its compound shape, its colliders
//   ReservedSolver the solver (plane groups in 2D, others by Bullet) with its pools sized ahead
//   ScanDispatcher Bullet's dispatcher, keeping what the contact scan knows of each manifold
//   SweepBroadphase Bullet's sweep-and-prune broad phase, casting rays and sweeps itself
//   DynamicsWorld  Bullet's world, after which no manifold names an object it removed
//   World3D        the engine module: membership, refresh before a step or a query, the step,
//                  poses back to transforms, the contact scan and the entry callbacks
//
// Bullet objects
//   Rigidbody          one btRigidBody, centred on the centre of mass of its solids. Its shape
//                      is the shape of its one solid collider when that one is not turned,
//                      else a compound of its solid colliders. A body without solids whose one
//                      collider is an unturned trigger is that trigger: its shape, without
//                      contact response (a falling ghost is one object, not two). Else an empty
//                      shape (such a body touches nothing).
//   trigger collider   its own btCollisionObject without contact response; on a body it
//                      follows the body's pose.
//   static collider    (no rigid body) its own btCollisionObject placed from its transform.
//                      It rests, except in a step in which it moved: then it is looked at
//                      against sleeping bodies too and wakes the bodies it touched or touches.
//
// Every component owns its Bullet objects for its whole life; joining and leaving the world
// adds and removes them without building them again. The world keeps raw pointers to the
// states of the components that are in it: a component leaves in its deactivation hook, before
// it can be freed. Nothing of Bullet names an object that left, whichever way it left and
// whatever goes first: no pair, no manifold (DynamicsWorld), no list of the world; a body taken
// out names none of its colliders' shapes until it is rebuilt.
//
// Pairs (PairWanted): layers must collide in the project's matrix, both ways (a collider may
// exclude layers); nothing within one body;
// never two triggers; a trigger needs a rigid body on one side; two solids need a dynamic body
// on one side. Compound children are filtered by their own layers as well.
//
// Determinism: one thread, the engine's fixed step, bodies and colliders kept in join order
// (removal swaps the last into the gap, itself a function of the inputs), contacts reported in
// the order of the colliders' join serials.

#include "platform/physics/collider.h"
#include "platform/physics/detail/key_counts.h"
#include "platform/physics/detail/plane_solver.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// A velocity set from outside does not move along a locked axis (factor 0).
inline btVector3 Locked(Vector3 v, Vector3 factor) {
  return {factor.x == 0 ? 0 : v.x, factor.y == 0 ? 0 : v.y, factor.z == 0 ? 0 : v.z};
}

struct BodyState;
struct ColliderState;

enum class Motion : uint8_t { kStatic, kKinematic, kDynamic };

struct ObjectTag {
  BodyState* body = nullptr;          // the body this object is or moves with; null when static
  ColliderState* collider = nullptr;  // the one collider it stands for; null on a body of solids
  Motion motion = Motion::kStatic;
  bool trigger = false;
  bool solid = false;     // a body with at least one solid collider
  uint32_t layers = 0;    // one bit per layer of its colliders
  uint32_t collides = 0;  // the matrix rows of those layers, or-ed, less what they exclude
};

struct ColliderState {
  explicit ColliderState(Collider& c) : owner(&c) {}
  ColliderState(const ColliderState&) = delete;
  ColliderState& operator=(const ColliderState&) = delete;

  Collider* owner;
  class World3D* world = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  ShapeDesc builtDesc;       // what `shape` was built from ...
  Vector3 builtScale{};      // ... and at which scale
  btCollisionObject object;  // own object: a static collider or a trigger
  ObjectTag tag;
  BodyState* body = nullptr;  // the body it is attached to (which may be out of the world)
  bool registered = false;    // active and enabled: a member of the world
  bool objectInWorld = false;
  bool trigger = false;         // applied isTrigger
  bool pending = false;         // in the world's list to refresh
  bool moved = false;           // a static placed anew since the last step
  bool aabbStale = false;       // ... whose broad-phase box is not updated yet
  bool outOfReach = false;      // kept out of Bullet: its box is not finite or beyond kMaxReach
  int layer = -1;               // applied layer
  uint32_t excludes = 0;        // applied mask of the layers it never touches
  uint32_t appliedVersion = 0;  // the collider's settings version that is applied
  float minExtent = 0;          // smallest half extent of the built shape
  float volume = 0;             // of the built shape
  uint32_t serial = 0;          // new on each join; keys its pairs
  // Placement relative to the body (attached) or in the world (static).
  Vector3 position{};
  Quaternion rotation{};
  // The transform's change stamp and the centre when `position`, `rotation` and `builtScale`
  // were last read from them (0: never).
  uint64_t placedStamp = 0;
  Vector3 placedCenter{};
  // The components that take this collider's contact or trigger callbacks (on its object, then
  // on its body's object), with what they were gathered from: the objects' component stamps.
  // The first few are kept in place, so that gathering them allocates nothing (a pooled
  // particle's first entry); any further ones follow in `moreReceivers`.
  struct Receiver {
    Ref<Component> component;
    uint8_t callbacks = 0;  // Component::kContactCallback, kTriggerCallback
  };
  static constexpr size_t kReceiversInPlace = 4;
  std::array<Receiver, kReceiversInPlace> receivers{};
  size_t receiverCount = 0;
  std::vector<Receiver> moreReceivers;
  const Receiver& ReceiverAt(size_t i) const {
    return i < kReceiversInPlace ? receivers[i] : moreReceivers[i - kReceiversInPlace];
  }
  const SceneObject* receiversBody = nullptr;
  uint64_t receiversStamp = 0, receiversBodyStamp = 0;
  size_t index = 0;  // in World3D::_colliders
};

struct BodyState {
  explicit BodyState(Rigidbody& rb);
  BodyState(const BodyState&) = delete;
  BodyState& operator=(const BodyState&) = delete;

  Rigidbody* owner;
  class World3D* world = nullptr;
  btEmptyShape empty;
  btCompoundShape compound{false, 4};
  std::unique_ptr<btRigidBody> body;
  ObjectTag tag;
  std::vector<ColliderState*> colliders;  // attached and registered, in attach order
  ColliderState* single = nullptr;        // the collider whose shape is the body's shape
  bool usesCompound = false;
  bool isTrigger = false;  // `single` is its one trigger: the body is that trigger
  bool riders = false;     // triggers of its own ride it (as of its last rebuild)
  bool registered = false;
  bool pending = false;  // in the world's list to refresh
  bool inWorld = false;
  bool dirty = true;        // shape, layers or motion must be rebuilt
  bool outOfReach = false;  // kept out of Bullet: its box is not finite or beyond kMaxReach
  // Applied settings, compared with the component's when its version moved on or it was rebuilt.
  uint32_t appliedVersion = 0;
  float mass = -1;
  bool useGravity = false;
  float drag = -1, angularDrag = -1;
  Vector3 linearFactor{-1, -1, -1}, angularFactor{-1, -1, -1};
  CollisionDetection collisionDetection = CollisionDetection::kDiscrete;
  float minExtent = 0;  // smallest half extent of its solid shapes, for continuous collision
  // Centre of mass in the transform's frame (unrotated): the volume-weighted centre of the
  // solids. Bullet's body frame is the transform's frame moved there.
  Vector3 com{};
  // Velocities while out of the world; applied when it joins.
  Vector3 velocity{}, angularVelocity{};
  // Bullet's origin of the body when the last step started and when the one before it did
  // (the same when it joined since): where a body that got deep into a box came from.
  btVector3 stepStart{0, 0, 0}, stepBefore{0, 0, 0};
  uint64_t stepStartNumber = 0;  // the world's step that `stepStart` was taken at (0: none)
  // The transform's placement as last read or written: a difference means it was moved.
  Vector3 position{};
  Quaternion rotation{};
  uint64_t placedStamp = 0;  // the transform's change stamp then (0: never)
  size_t index = 0;          // in World3D::_bodies
  int joinNumber = 0;  // its place in Bullet's lists while it is a member (World3D::Reorder), 0: none yet
};

// The world's solver (plane groups in the plane, the others by Bullet's: detail/plane_solver.h),
// whose pools (one entry per body and per contact point of an island batch) World3D::Reserve
// sizes ahead: Bullet grows them only past their room.
class ReservedSolver final : public PlaneSolver {
 public:
  void Reserve(int bodies, int contacts) {
    ReservePlane(bodies, contacts);
    m_tmpSolverBodyPool.reserve(bodies);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
  }
};

// Bullet's dispatcher, keeping beside its list of contact manifolds (in the same order) what the
// contact scan knows of each: the pair of colliders it is for, when each of its objects stands
// for one collider, and whether that pair touched at the last scan. Such a pair stays touching
// while Bullet keeps its manifold, and a collider's serial changes only while its objects are out
// of Bullet, so the scan need not read a touching manifold again: the pairs such manifolds hold
// are kept in `held`, and those whose last one went since the last scan in `released`.
class ScanDispatcher final : public btCollisionDispatcher {
 public:
  struct Manifold {
    btPersistentManifold* manifold;
    uint64_t key;  // the pair of colliders, 0 when an object is a compound of several
    bool touching;
  };
  using btCollisionDispatcher::btCollisionDispatcher;

  btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  std::vector<Manifold>& manifolds() { return _manifolds; }
  // Marks a manifold whose pair touches.
  void Hold(Manifold& m) {
    m.touching = true;
    _held.Add(m.key);
  }
  const KeyCounts& held() const { return _held; }
  std::vector<uint64_t>& released() { return _released; }
  void Reserve(size_t pairs);

 private:
  std::vector<Manifold> _manifolds;
  KeyCounts _held;
  std::vector<uint64_t> _released;
};

// The sweep-and-prune broad phase, answering rays and sweeps itself. Bullet's own answer is a
// second broad phase beside it, a box tree of every object, moved along with every body that
// moves: a pouring liquid moved it for each particle each step, and swept each fast particle
// through it, to serve the few rays the game casts.
// Within a step the only sweeps are continuous collision's (a fast body is swept from where it
// is to where it is going, so as to stop at what it would pass through), and those look at the
// still solids alone, static and kinematic: the walls, lines and cups a fast particle must not
// pass through. Two bodies that cross each other within a step meet at the next one, as any two
// bodies without continuous collision do. A ray outside a step looks at every object.
class SweepBroadphase final : public bt32BitAxisSweep3 {
 public:
  SweepBroadphase(float extent, unsigned maxObjects)
      : bt32BitAxisSweep3(btVector3(-extent, -extent, -extent), btVector3(extent, extent, extent), maxObjects,
                          nullptr, /*disableRaycastAccelerator=*/true) {}

  // Bullet's sweep keeps a proxy's box only from its first move on: it is kept from the start.
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* owner, int group, int mask, btDispatcher* dispatcher) override {
    btBroadphaseProxy* proxy =
        bt32BitAxisSweep3::createProxy(aabbMin, aabbMax, shapeType, owner, group, mask, dispatcher);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    return proxy;
  }
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  // From here on rays and sweeps look at these proxies only, or at all when null.
  void LimitTo(const std::vector<btBroadphaseProxy*>* proxies) { _limit = proxies; }

 private:
  const std::vector<btBroadphaseProxy*>* _limit = nullptr;
};

// Bullet's dynamics world, after which no manifold names an object it removed. Bullet drops the
// manifolds of the object's broad-phase pairs itself, but not continuous collision's predictive
// ones: it makes those at the start of a step, for that step, and releases them at the start of
// the next, so in between they would name an object that left, and that may be freed with its
// component by then (a level torn down between two steps); the world walks them before a step.
// Such a manifold is emptied and names a stand-in in no world instead. It stays where it is in
// Bullet's lists until the next step releases it, as Bullet would: releasing it at once would
// reorder the dispatcher's list, which orders the solver's work, and so change the poses.
// Its steps sweep fast bodies against the still solids only (see SweepBroadphase).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, SweepBroadphase& broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, &broadphase, solver, configuration), _broadphase(broadphase) {
    _still.reserve(256);
  }

  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;
  // The broad-phase boxes of the active objects, as Bullet's to the bit (the shape's box at the
  // transform, grown by the contact threshold, and for a moving body joined with its box where
  // the step is taking it): a sphere's without a virtual call, and a box that did not change is
  // not handed to the broad phase again.
  void updateAabbs() override;

 private:
  void UpdateAabb(btCollisionObject& object);
  // Where each moving body's step takes it, before contacts: its box and continuous collision's
  // sweeps look at it. Bullet turns the body too, which a sphere's box and sweeps do not read,
  // and which the step's end makes again from the solved velocities: a sphere's place is
  // predicted alone (Bullet's sum, to the bit), its turn left.
  void predictUnconstraintMotion(btScalar timeStep) override;
  void internalSingleStepSimulation(btScalar timeStep) override;
  void LetGo(const btCollisionObject& object);
  SweepBroadphase& _broadphase;
  std::vector<btBroadphaseProxy*> _still;  // a step's still solids
  btCollisionObject _gone;                 // the stand-in: no shape, no tag, never in a world
};

class World3D final : public EngineModule {
 public:
  explicit World3D(Engine& engine);
  ~World3D() override;

  static World3D& Of(Engine& engine) { return engine.GetModule<World3D>(); }
  static World3D* Find(Engine& engine) { return engine.FindModule<World3D>(); }

  // Membership, from the components' life-cycle hooks.
  void Join(Rigidbody& rb);
  void Leave(Rigidbody& rb);
  void Forget(Rigidbody& rb);  // destruction: its colliders look for another body
  void Join(Collider& c);
  void Leave(Collider& c);

  // Room for `copies` more of `prototype`'s bodies and colliders (its hierarchy's, inactive ones
  // too) than the world holds now, and for the contacts of a pile of them: a pool's particles,
  // told when the pool is filled, join, touch and step without allocating.
  void Reserve(const SceneObject& prototype, size_t copies);

  // A component's settings changed: refresh it before the next step or query.
  void Changed(ColliderState& c) { Pend(c); }
  void Changed(BodyState& b) { Pend(b); }
  // Brings Bullet in line with the components (membership, shapes, layers, placements): those
  // that changed since the last refresh (settings, membership, and the placements and layers of
  // their objects, which the world watches), or after a change of the project's matrix all.
  void Refresh();
  // Refreshes this body when it has changes waiting, so that its velocity can be read or set.
  void Refresh(BodyState& b);

  DynamicsWorld& bullet() { return _world; }
  // The rigid bodies that are members, in the world's order.
  const std::vector<BodyState*>& bodies() const { return _bodies; }
  // The box around every object in the world (a point at the origin when it is empty).
  void Bounds(Vector3& lo, Vector3& hi) const;
  Engine& engine() { return _engine; }
  // The collider a Bullet object stands for; `child` is a compound child's index (or -1).
  static ColliderState* ColliderOf(const btCollisionObject* object, int child);
  // The layers that collide with any of `layers`, in the matrix applied to Bullet.
  uint32_t CollideMask(uint32_t layers) const;
  // A collider that still takes part: in the world, active, enabled, not being destroyed.
  static bool Live(const Collider* c);

 private:
  struct Event {
    Ref<Collider> a, b;     // a joined first
    Vector3 point, normal;  // normal from b towards a
    bool trigger;           // one of them is a trigger ...
    bool aIsTrigger;        // ... a
  };
  // A contact point of this step, small so that sorting them is cheap: the colliders, the
  // point and the normal are read again from the manifold for the few that enter.
  struct Candidate {
    uint64_t key;
    float distance;
    int manifold;  // index in the dispatcher
    int point;     // in the manifold (-1: none read)
  };

  void Simulate(float dt);
  void Deliver();
  // Gathers again the receivers of `c` when the components of its objects or its body changed.
  void UpdateReceivers(ColliderState& c);

  // Puts a member on the list to refresh.
  void Pend(ColliderState& c);
  void Pend(BodyState& b);
  template <class T>
  static void Unpend(std::vector<T*>& list, T& member);
  // The watched changes of the engine (placements and layers) onto the lists.
  void TakeWatchedChanges();
  void RefreshPending();
  // Clears the lists but for members that stay out of Bullet for want of room: they try again.
  void KeepWaiting();

  void Attach(ColliderState& c, BodyState* b);
  void Detach(ColliderState& c);
  void ApplySettings();
  void RefreshCollider(ColliderState& c);
  // Places a refreshed collider from its transform `t` and centre, on its body or in the world:
  // `placed`, neither moved since they were read; `changed`, its shape or its kind (layer,
  // trigger, excluded layers) did.
  void PlaceAttached(ColliderState& c, const Transform& t, Vector3 center, bool placed, bool changed);
  void PlaceStatic(ColliderState& c, const Transform& t, Vector3 center, bool placed, bool changed);
  void RefreshBody(BodyState& b);
  void Rebuild(BodyState& b);
  // Puts a rebuilt body into Bullet with these velocities, at its place in the join order.
  void AddBody(BodyState& b, Vector3 linear, Vector3 angular);
  void ApplyProperties(BodyState& b);
  void PlaceBody(BodyState& b);
  // Leaves a body that is out of reach (and its riding triggers) out, to try again at the next
  // refresh.
  void KeepOut(BodyState& b);
  void PlaceTriggers(BodyState& b);
  // `placed`: the transform has not changed since the shape's scale was read.
  bool UpdateShape(ColliderState& c, bool placed);
  void AddObject(ColliderState& c);
  void RemoveObject(ColliderState& c);
  void WakeAroundMovedStatics();
  void PlaceMovedStatics();
  void WritePoses();
  // Notes where each moving body starts this step from (BodyState::stepStart).
  void NoteStepStarts();
  // The contacts of triggers that move, found again at the poses the step ended with.
  void TouchMovingTriggers();
  void ScanContacts();
  // Whether a pair that no manifold holds touched at the last scan: its last manifold went since
  // (the dispatcher's released keys, sorted by the scan), or it is a compound pair that did.
  bool UnheldBefore(uint64_t key);
  // This step's candidates: the closest point of each manifold of two single colliders that
  // does not hold its pair and may touch, and every point of the others.
  void GatherCandidates();
  // The entry of a pair that starts to touch, at its closest point `c`, to be delivered.
  void Enter(const Candidate& c);
  // Puts Bullet's lists of objects and of bodies back in the order the members joined, every
  // kReorderEvery steps (see the definition).
  void Reorder();
  static constexpr int kReorderEvery = 32;
  // Numbers a Bullet object as it joins (its user index), for Reorder: `number`, or the next one
  // when it is 0; and gives it the serial of the one collider it stands for, if it does (its
  // second user index, 0 if not), for the scan. Returns the number.
  int NumberJoin(btCollisionObject& o, const ColliderState* one, int number = 0) {
    o.setUserIndex(number ? number : ++_joins);
    o.setUserIndex2(one ? int(one->serial) : 0);
    return o.getUserIndex();
  }

  // Room for this many Bullet objects (bodies, triggers, statics); joining beyond it is refused
  // with an error. The sweep-and-prune broad phase keeps pairs of small objects tight (the tree
  // broad phase widens every box by 0.05, as wide as a particle) and covers this extent.
  static constexpr unsigned kMaxObjects = 16384;
  static constexpr float kExtent = 10000;
  static btDefaultCollisionConstructionInfo PoolSizes();
  bool HasRoom();
  // Bullet's numbers go wrong for a shape whose box is not finite or is huge (a volume or a
  // centre of mass that overflows gives NaN boxes in the broad phase), so a member whose box at
  // `x` is such is kept out of Bullet, with an error when it goes out, until it is placed or
  // sized within reach again (it stays on the list to refresh). Far beyond the broad phase's
  // extent, which only narrows what it sorts.
  static constexpr float kMaxReach = 1e6f;
  // Whether `shape` at `x` is within reach; `out` is the member's flag, `what` names it for
  // the error.
  static bool WithinReach(const btCollisionShape& shape, const btTransform& x, bool& out,
                          const SceneObject& what);

  Engine& _engine;
  btDefaultCollisionConfiguration _configuration{PoolSizes()};
  ScanDispatcher _dispatcher{&_configuration};
  SweepBroadphase _broadphase{kExtent, kMaxObjects};
  ReservedSolver _solver;
  DynamicsWorld _world{&_dispatcher, _broadphase, &_solver, &_configuration};
  std::unique_ptr<btOverlapFilterCallback> _filter;

  std::vector<BodyState*> _bodies;
  std::vector<ColliderState*> _colliders;
  std::vector<ColliderState*> _movedStatics;
  std::vector<ColliderState*> _bodyColliders;
  // Members to refresh, and their scratch lists.
  std::vector<ColliderState*> _pendingColliders;
  std::vector<BodyState*> _pendingBodies;
  std::vector<Collider*> _foundColliders;
  std::vector<Rigidbody*> _foundBodies;
  std::vector<std::pair<int, void*>> _order;  // Reorder's scratch
  int _stepsSinceReorder = 0;
  uint64_t _steps = 0;  // steps taken, for BodyState::stepStart
  int _joins = 0;
  bool _refreshAll = true;
  uint32_t _serial = 0;
  bool _fullReported = false;
  Vector3 _gravity{};
  std::array<uint32_t, ProjectSettings::kLayerCount> _matrix{};

  // Contacts: pairs touching after the last step that no manifold holds (compound ones: sorted
  // keys), this step's candidates, the entries to deliver, and the receivers of one delivery.
  std::vector<uint64_t> _touching, _nextTouching;
  std::vector<Candidate> _candidates;
  std::vector<Event> _events;
  std::vector<Ref<Component>> _receivers;
};

}  // namespace platform::detail
