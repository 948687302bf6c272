// Spheres against spheres and boxes, whose contact point persists: see detail/sphere_pair.h.

#include "platform/physics/detail/sphere_pair.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <initializer_list>
#include <new>

namespace platform::detail {
namespace {

template <class Algorithm>
struct Create final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
    return new (memory) Algorithm(info, a, b);
  }
};

btScalar RadiusOf(const btCollisionObjectWrapper* w) {
  return static_cast<const btSphereShape*>(w->getCollisionShape())->getRadius();
}

}  // namespace

OnePointAlgorithm::OnePointAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                     const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b),
      _manifold(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}

OnePointAlgorithm::~OnePointAlgorithm() {
  if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

void OnePointAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         const btDispatcherInfo&, btManifoldResult* result) {
  if (!_manifold) return;
  result->setPersistentManifold(_manifold);
  const Closest c = Between(a, b);
  if (c.distance > result->m_closestPointDistanceThreshold ||
      (c.distance > 0 && c.distance > _manifold->getContactBreakingThreshold())) {
    // Apart: a kept point stays while it is within the breaking threshold (a hair), as Bullet
    // keeps the points of any other pair.
    result->refreshContactPoints();
    return;
  }
  // Bullet matches a new point with a kept one by its place on the first shape, which a rolling
  // sphere carries away from the contact; it is still the same contact. So when the new point
  // did not take the kept one's place, it takes over the kept one's impulses and the kept one
  // goes: the pair has one point.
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
  result->addContactPoint(c.normalOnB, c.onB, c.distance);
  if (kept && _manifold->getNumContacts() == 2) {
    btManifoldPoint& fresh = _manifold->getContactPoint(1);
    fresh.m_appliedImpulse = impulse;
    fresh.m_prevRHS = previousRhs;
    fresh.m_appliedImpulseLateral1 = lateral1;
    fresh.m_appliedImpulseLateral2 = lateral2;
    fresh.m_lifeTime = lifeTime;
    _manifold->removeContactPoint(0);  // the fresh one takes its index
  }
  // The one point was just placed from the shapes' placements: there is nothing for Bullet's
  // refresh to move or let go, only its age to count.
  if (_manifold->getNumContacts() == 1) ++_manifold->getContactPoint(0).m_lifeTime;
}

void OnePointAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (_manifold) manifolds.push_back(_manifold);
}

OnePointAlgorithm::Closest SpherePairAlgorithm::Between(const btCollisionObjectWrapper* a,
                                                        const btCollisionObjectWrapper* b) const {
  const btScalar ra = RadiusOf(a), rb = RadiusOf(b);
  const btVector3 diff = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
  const btScalar length = diff.length();
  const btVector3 normalOnB = length > SIMD_EPSILON ? diff / length : btVector3(1, 0, 0);
  return {normalOnB, b->getWorldTransform().getOrigin() + normalOnB * rb, length - (ra + rb)};
}

OnePointAlgorithm::Closest SphereBoxAlgorithm::Between(const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) const {
  const bool sphereFirst = a->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* sphereW = sphereFirst ? a : b;
  const btCollisionObjectWrapper* boxW = sphereFirst ? b : a;
  const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
  const btVector3& half = box->getHalfExtentsWithoutMargin();
  const btScalar radius = RadiusOf(sphereW), margin = box->getMargin();
  const btTransform& x = boxW->getWorldTransform();
  const btVector3 centre = sphereW->getWorldTransform().getOrigin();
  const btVector3 local = x.invXform(centre);
  // The point of the inner box nearest the centre, and the way out of the box from it.
  btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                    btClamped(local.z(), -half.z(), half.z()));
  btVector3 out = local - nearest;
  btScalar gap = out.length();  // from the inner box to the centre; negative inside
  if (gap > SIMD_EPSILON) {
    out /= gap;
  } else {
    // The centre is inside the inner box: out through the face nearest to it.
    int axis = 0;
    btScalar sign = 1, least = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i)
      for (const btScalar s : {btScalar(1), btScalar(-1)})
        if (const btScalar d = half[i] - s * local[i]; d < least) {
          least = d;
          axis = i;
          sign = s;
        }
    out.setZero();
    out[axis] = sign;
    nearest = local;
    nearest[axis] = sign * half[axis];
    gap = -least;
  }
  const btVector3 normal = x.getBasis() * out;  // from the box towards the sphere
  const btScalar distance = gap - radius - margin;
  if (sphereFirst) return {normal, x(nearest) + normal * margin, distance};
  return {-normal, centre - normal * radius, distance};
}

void UseKeptSphereContacts(btCollisionDispatcher& dispatcher) {
  // They hold no state: one of each for every dispatcher.
  static Create<SpherePairAlgorithm> spheres;
  static Create<SphereBoxAlgorithm> sphereBox;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &spheres);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sphereBox);
}

}  // namespace platform::detail
