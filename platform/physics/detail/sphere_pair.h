#pragma once
// Bullet's collision algorithms for a sphere against a sphere and against a box, in place of its
// own. Bullet's sphere pair empties the pair's manifold at every step and adds the contact point
// anew, so the solver never starts a sphere pair from the impulse it found the step before (warm
// starting): a pile of spheres starts each step from nothing and needs many iterations to carry
// its weight down (40 held the dispenser's pile, 20 did not). A sphere and a box go through
// Bullet's general convex pair (its own sphere-box algorithm is left out of its default set):
// a distance search and, when they overlap, a penetration search, each step, for what is one
// clamp of the sphere's centre to the box; it was most of the narrow phase of a liquid poured
// onto lines and into cups, all boxes. Here both kinds keep the pair's one point from step to
// step, its impulses with it, while they touch, and let it go the way Bullet lets any kept point
// go (refreshContactPoints: apart by more than the pair's breaking threshold). With it 10
// iterations hold a test pile of 275 spheres and 15 the pour of 1300 (see solver_settings.h).
// Only the physics .cpp files and the pouring benchmark's raw Bullet world include this header.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btCollisionDispatcher;

namespace platform::detail {

// A pair of shapes that touch at one point at most, kept from step to step.
class OnePointAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  OnePointAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b);
  ~OnePointAlgorithm() override;
  OnePointAlgorithm(const OnePointAlgorithm&) = delete;
  OnePointAlgorithm& operator=(const OnePointAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) final;
  // Continuous collision sweeps with its own casts, not through the algorithm (as with Bullet's
  // own sphere pair).
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) final {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) final;

 protected:
  // The closest points of `a` and `b`: the normal on b's surface (towards a), the point on b's
  // surface, and the distance between the surfaces (negative where they overlap).
  struct Closest {
    btVector3 normalOnB, onB;
    btScalar distance;
  };
  virtual Closest Between(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const = 0;

 private:
  btPersistentManifold* _manifold = nullptr;
};

class SpherePairAlgorithm final : public OnePointAlgorithm {
 public:
  using OnePointAlgorithm::OnePointAlgorithm;

 private:
  Closest Between(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const override;
};

// A sphere against a box (either first): the box's shape is its extents without the margin,
// rounded by the margin, as Bullet's general pair sees it.
class SphereBoxAlgorithm final : public OnePointAlgorithm {
 public:
  using OnePointAlgorithm::OnePointAlgorithm;

 private:
  Closest Between(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const override;
};

// Makes `dispatcher` build these for every pair of spheres and of a sphere and a box (a
// compound's children too), in place of Bullet's own.
void UseKeptSphereContacts(btCollisionDispatcher& dispatcher);

}  // namespace platform::detail
