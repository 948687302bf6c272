// The 3D world's filters and materials: which pairs of Bullet objects Bullet looks at, per
// object and per compound child, and what a contact point is made of. See detail/bullet_world.h
// for the map of Bullet objects.

#include "platform/physics/detail/world3d_parts.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {

bool PairWanted(const ObjectTag& a, const ObjectTag& b) {
  if (a.body && a.body == b.body) return false;
  if (a.trigger && b.trigger) return false;
  if ((!a.collider && !a.solid) || (!b.collider && !b.solid)) return false;  // a body without solids
  if ((a.layers & b.collides) == 0 || (b.layers & a.collides) == 0) return false;
  if (a.trigger || b.trigger) return a.motion != Motion::kStatic || b.motion != Motion::kStatic;
  return a.motion == Motion::kDynamic || b.motion == Motion::kDynamic;
}

// A sphere held in the z = 0 plane whose centre got inside a box that ends at that plane (a
// drawn line is committed at z = -0.5, one deep, so its front face is the plane) is pushed out
// by Bullet through the nearest face, the one at z = 0: along the axis the sphere cannot move
// along, so it sinks through the box. Such a contact is turned into the plane, towards the side
// the centre came from: the face whose plane it lay furthest outside of when the step before
// this one started (a droplet pressed into a line by those around it moves there by the
// solver's push-out, which its velocity does not show). The nearest face is not that one: a
// line drawn slowly is a chain of segments shorter than it is thick, whose nearest face is the
// end that its neighbour covers, and past the middle of a line the nearest face is the far one;
// out of either the droplet falls through. A centre that was inside already goes out by the
// nearest face. `sphereIsA`: the sphere is the manifold's first object.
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
  btVector3 before = centre;
  if (const ObjectTag* tag = TagOf(body); tag && tag->body)
    before += tag->body->stepBefore - body->getWorldTransform().getOrigin();
  const btVector3 localBefore = box.invXform(before);
  int face = -1;
  int nearestFace = -1;
  btScalar sign = 1, nearestSign = 1, nearest = 0, outside = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(box.getBasis().getColumn(i).z()) > 0.5f) continue;  // a face across the plane
    if (half[i] - std::fabs(local[i]) < 0) return;  // the centre is outside the box in the plane
    for (const btScalar s : {btScalar(1), btScalar(-1)}) {
      const btScalar d = half[i] - s * local[i];  // to the face whose outward normal is s along i
      if (nearestFace < 0 || d < nearest) {
        nearestFace = i;
        nearestSign = s;
        nearest = d;
      }
      if (const btScalar out = s * localBefore[i] - half[i]; out > outside) {
        face = i;
        sign = s;
        outside = out;
      }
    }
  }
  if (face < 0) {
    face = nearestFace;
    sign = nearestSign;
  }
  if (face < 0) return;
  const btScalar depth = half[face] - sign * local[face];  // from the centre out to that face
  btVector3 n = box.getBasis().getColumn(face) * sign;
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

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return a && b && PairWanted(*a, *b);
}

// Compound children are filtered by their own layers; shapes carry their collider's state.
bool ChildPairWanted(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderState*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderState*>(s1->getUserPointer());
  if (!c0 || !c1 || c0->layer < 0 || c1->layer < 0) return true;
  return (Collides(*c0) & (1u << c1->layer)) != 0 && (Collides(*c1) & (1u << c0->layer)) != 0;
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

}  // namespace platform::detail
