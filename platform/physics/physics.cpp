// Ray casts on the 3D world.

#include "platform/physics/physics.h"

#include "platform/physics/detail/bullet_world.h"
#include "platform/physics/detail/world_shared.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

using detail::ColliderState;
using detail::ObjectTag;
using detail::World3D;

namespace {

struct RawHit {
  ColliderState* collider;
  float fraction;
  Vector3 normal;
};

struct Query {
  uint32_t mask;
  bool triggers;
  // A trigger needs both its layer in the mask and the query's consent; a solid collider needs
  // only the layer.
  bool Wants(const ColliderState& c) const { return ((1u << c.layer) & mask) && (!c.trigger || triggers); }
};

// Collects the closest hit, or all hits, of colliders that the query wants. Objects are
// screened by their tags; compound children one by one.
class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(Query query, std::vector<RawHit>* all) : _query(query), _all(all) {}

  // Without a single collider on the tag, this can only screen by the object's combined layers, so
  // addSingleResult has to test the collider that was actually hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* tag = static_cast<const ObjectTag*>(
        static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!tag) return false;
    if (tag->collider) return _query.Wants(*tag->collider);
    return tag->solid && (tag->layers & _query.mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet passes a compound's child index in m_triangleIndex; -1 stands for an object hit
    // without shape info.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = World3D::ColliderOf(r.m_collisionObject, child);
    // Returning the unchanged fraction ignores the hit without shortening the ray, so an unwanted
    // collider doesn't hide one behind it.
    if (!c || !_query.Wants(*c)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const RawHit hit{c, float(r.m_hitFraction), detail::FromBt(n).Normalized()};
    m_collisionObject = r.m_collisionObject;
    if (_all) {
      _all->push_back(hit);
      return m_closestHitFraction;  // keep looking at everything
    }
    best = hit;
    // Shortens the ray for the rest of the cast: after a hit at 0.4, Bullet drops candidates
    // farther than that.
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  RawHit best{nullptr, 1, {}};

 private:
  Query _query;
  std::vector<RawHit>* _all;
};

// `length` must be the cut length that Cast returned, not maxDistance, because the fraction is
// relative to it: 0.25 of a length of 8 gives a distance of 2. With a body, the hit reports the
// body's object and transform, while `collider` still names the part that was struck.
RaycastHit MakeHit(const RawHit& raw, Vector3 origin, Vector3 dir, float length) {
  Collider& col = *raw.collider->owner;
  Rigidbody* rb = raw.collider->body ? raw.collider->body->owner : nullptr;
  SceneObject& o = rb ? rb->sceneObject() : col.sceneObject();
  RaycastHit h;
  h.collider = col;
  h.rigidbody = rb;
  h.object = o;
  h.transform = o.transform();
  h.distance = raw.fraction * length;
  h.point = origin + dir * h.distance;
  h.normal = raw.normal;
  return h;
}

// Casts into the current engine's world; false when there is nothing to cast into.
bool Cast(Vector3 origin, Vector3 direction, float maxDistance, Query query, std::vector<RawHit>* all,
          RawHit* best, Vector3* dir, float* length) {
  // Written as a negated comparison so that a NaN distance is refused along with negative ones.
  if (!Engine::HasCurrent() || !(maxDistance >= 0)) return false;
  *dir = direction.Normalized();
  if (dir->SqrLength() == 0) return false;
  World3D* world = World3D::Find(Engine::Current());
  if (!world) return false;
  // Has to come before Bounds and rayTest, so that both work on the components' current state.
  world->Refresh();
  Vector3 lo, hi;
  world->Bounds(lo, hi);
  *length = detail::RayLengthInBox(origin, *dir, lo, hi, maxDistance);
  if (*length <= 0) return false;
  RayCallback cb(query, all);
  const btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + *dir * *length);
  world->bullet().rayTest(from, to, cb);
  if (best) *best = cb.best;
  // True means only that the ray was cast; a miss shows as a null `best->collider` or an empty
  // `all`.
  return true;
}

}  // namespace

uint32_t Physics::DefaultRaycastLayers() {
  if (!Engine::HasCurrent()) return kAllLayers;
  const int ignore = Engine::Current().settings().LayerIndex("Ignore Raycast");
  // Clears that one layer's bit: index 2 gives ~4, every layer but the third. A negative index
  // means there is no such layer, and it must not reach the shift.
  return ignore < 0 ? kAllLayers : ~(1u << ignore);
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggerInteraction triggers) {
  RawHit best{nullptr, 1, {}};
  Vector3 dir;
  float length = 0;
  const Query query{layerMask, triggers == QueryTriggerInteraction::kCollide};
  if (!Cast(origin, direction, maxDistance, query, nullptr, &best, &dir, &length) || !best.collider)
    return std::nullopt;
  return MakeHit(best, origin, dir, length);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RawHit> raw;
  Vector3 dir;
  float length = 0;
  const Query query{layerMask, triggers == QueryTriggerInteraction::kCollide};
  std::vector<RaycastHit> hits;
  if (!Cast(origin, direction, maxDistance, query, &raw, nullptr, &dir, &length)) return hits;
  // Bullet reports hits in the order it visits objects, not by distance. Equal fractions fall back
  // to the collider's serial, so that ties come out in a repeatable order.
  std::sort(raw.begin(), raw.end(), [](const RawHit& a, const RawHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
  });
  hits.reserve(raw.size());
  for (const RawHit& r : raw) hits.push_back(MakeHit(r, origin, dir, length));
  return hits;
}

void Physics::Reserve(const SceneObject& prototype, int copies) {
  // Also keeps a negative count from turning into a huge size_t below.
  if (copies <= 0) return;
  if (!prototype.GetComponentInChildren<Rigidbody>(true) && !prototype.GetComponentInChildren<Collider>(true))
    return;
  World3D::Of(prototype.engine()).Reserve(prototype, size_t(copies));
}

void Physics::BodyMotions(std::vector<BodyMotion>& out) {
  // Cleared before the world is looked up, so the caller gets an empty list rather than old
  // entries when there is no engine or world.
  out.clear();
  World3D* world = Engine::HasCurrent() ? World3D::Find(Engine::Current()) : nullptr;
  if (!world) return;
  for (const detail::BodyState* b : world->bodies()) {
    // Members without a Bullet body in the world are skipped, so positions in `out` don't match
    // indices in bodies().
    if (!b->inWorld || !b->body) continue;
    // Reads the centre of mass and velocity straight from Bullet, without the Refresh that Cast
    // does first.
    out.push_back(
        {detail::FromBt(b->body->getCenterOfMassPosition()), detail::FromBt(b->body->getLinearVelocity())});
  }
}

}  // namespace platform
