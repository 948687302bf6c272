#pragma once
// What the files of the 3D world share among themselves, and no other file includes:
//   world3d.cpp             the module: construction, room, bounds; the step and the poses
//   world3d_filters.cpp     the pairs Bullet looks at, the materials of contact points
//   world3d_membership.cpp  Join / Leave / Forget, attaching colliders to bodies
//   world3d_refresh.cpp     bringing Bullet in line with the components before a step or a query
//   world3d_contacts.cpp    Bullet's manifolds, the contact scan, the entry callbacks

#include "platform/physics/detail/bullet_world.h"
#include "platform/physics/detail/world_shared.h"

#include <cstdint>

namespace platform::detail {

inline const ObjectTag* TagOf(const btCollisionObject* o) {
  return static_cast<const ObjectTag*>(o->getUserPointer());
}

// The layers an applied collider meets: its layer's row of the matrix, less what it excludes.
inline uint32_t Collides(const ColliderState& c) { return c.world->CollideMask(1u << c.layer) & ~c.excludes; }

inline Rigidbody* FindBody(const SceneObject& start, const Rigidbody* exclude) {
  return NearestInParents<Rigidbody>(start, exclude);
}

// Filters (world3d_filters.cpp). The broad phase's: PairWanted on the two objects' tags.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};
// Bullet's process-wide hooks, installed by the world: compound children by their own layers,
// the materials of the points Bullet adds and of continuous collision's predictive ones.
bool ChildPairWanted(const btCollisionShape* s0, const btCollisionShape* s1);
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int);
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b);
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b);

// Membership (world3d_membership.cpp), also used by the refresh.
void TakeOut(btDiscreteDynamicsWorld& world, BodyState& b);

}  // namespace platform::detail
