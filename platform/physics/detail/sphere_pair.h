#pragma once
// Bullet's collision algorithm for two spheres, in place of its own. Bullet's empties the pair's
// manifold at every step and adds the contact point anew, so the solver never starts a sphere
// pair from the impulse it found the step before (warm starting): a pile of spheres starts each
// step from nothing and needs many iterations to carry its weight down (40 held the dispenser's
// pile, 20 did not). This one keeps the pair's one point from step to step, its impulses with
// it, while the spheres touch, and lets it go the way Bullet lets any kept point go
// (refreshContactPoints: apart by more than the pair's breaking threshold). With it 10
// iterations hold a test pile of 275 spheres and 15 the pour of 1300 (see solver_settings.h).
// Only the physics .cpp files and the
// pouring benchmark's raw Bullet world include this header.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;

namespace platform::detail {

class SpherePairAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  SpherePairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                      const btCollisionObjectWrapper* b);
  ~SpherePairAlgorithm() override;
  SpherePairAlgorithm(const SpherePairAlgorithm&) = delete;
  SpherePairAlgorithm& operator=(const SpherePairAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  // Continuous collision sweeps spheres with its own casts, not through the algorithm (as with
  // Bullet's own).
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

 private:
  btPersistentManifold* _manifold = nullptr;
};

// Makes `dispatcher` build SpherePairAlgorithm for every pair of spheres (a compound's children
// too), in place of Bullet's own.
void UseSpherePairs(btCollisionDispatcher& dispatcher);

}  // namespace platform::detail
