// Two spheres whose contact point persists: see detail/sphere_pair.h.

#include "platform/physics/detail/sphere_pair.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <new>

namespace platform::detail {
namespace {

struct CreateSpherePair final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SpherePairAlgorithm));
    return new (memory) SpherePairAlgorithm(info, a, b);
  }
};

}  // namespace

SpherePairAlgorithm::SpherePairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b),
      _manifold(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}

SpherePairAlgorithm::~SpherePairAlgorithm() {
  if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

void SpherePairAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                           const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                                           btManifoldResult* result) {
  if (!_manifold) return;
  result->setPersistentManifold(_manifold);
  const btScalar ra = static_cast<const btSphereShape*>(a->getCollisionShape())->getRadius();
  const btScalar rb = static_cast<const btSphereShape*>(b->getCollisionShape())->getRadius();
  const btVector3 diff = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
  const btScalar length = diff.length();
  const btScalar distance = length - (ra + rb);
  if (length > ra + rb + result->m_closestPointDistanceThreshold ||
      (distance > 0 && distance > _manifold->getContactBreakingThreshold())) {
    // Apart: a kept point stays while it is within the breaking threshold (a hair), as Bullet
    // keeps the points of any other pair.
    result->refreshContactPoints();
    return;
  }
  const btVector3 normalOnB = length > SIMD_EPSILON ? diff / length : btVector3(1, 0, 0);
  const btVector3 onB = b->getWorldTransform().getOrigin() + normalOnB * rb;
  // Bullet matches a new point with a kept one by its place on the first sphere, which a
  // rolling sphere carries away from the contact; it is still the same contact. So when the
  // new point did not take the kept one's place, it takes over the kept one's impulses and the
  // kept one goes: a pair of spheres has one point.
  const bool kept = _manifold->getNumContacts() == 1;
  btScalar impulse = 0, previousRhs = 0, lateral1 = 0, lateral2 = 0;
  int lifeTime = 0;
  if (kept) {
    const btManifoldPoint& old = _manifold->getContactPoint(0);
    impulse = old.m_appliedImpulse;
    previousRhs = old.m_prevRHS;
    lateral1 = old.m_appliedImpulseLateral1;
    lateral2 = old.m_appliedImpulseLateral2;
    lifeTime = old.m_lifeTime;
  }
  result->addContactPoint(normalOnB, onB, distance);
  if (kept && _manifold->getNumContacts() == 2) {
    btManifoldPoint& fresh = _manifold->getContactPoint(1);
    fresh.m_appliedImpulse = impulse;
    fresh.m_prevRHS = previousRhs;
    fresh.m_appliedImpulseLateral1 = lateral1;
    fresh.m_appliedImpulseLateral2 = lateral2;
    fresh.m_lifeTime = lifeTime;
    _manifold->removeContactPoint(0);  // the fresh one takes its index
  }
  // The one point was just placed from the spheres' placements: there is nothing for Bullet's
  // refresh to move or let go, only its age to count.
  if (_manifold->getNumContacts() == 1) ++_manifold->getContactPoint(0).m_lifeTime;
}

void SpherePairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (_manifold) manifolds.push_back(_manifold);
}

void UseSpherePairs(btCollisionDispatcher& dispatcher) {
  static CreateSpherePair create;  // holds no state: one for every dispatcher
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &create);
}

}  // namespace platform::detail
