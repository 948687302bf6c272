// The 3D world's contacts: Bullet's manifolds as the dispatcher and the dynamics world keep them,
// the scan after a step for the pairs that start to touch, and the delivery of their entries to
// the components. See detail/bullet_world.h.

#include "platform/physics/detail/world3d_parts.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <limits>

namespace platform::detail {
namespace {

// A pair touches from the step in which its closest points are this near (units); it stays
// touching while Bullet keeps the pair (their boxes, widened by Bullet's contact margin, overlap)
// or, for a compound's children, any contact point for it, so that a resting contact that
// hovers around zero distance does not enter again and again.
constexpr float kTouchSlop = 0.002f;
// The key of a pair of colliders by their serials, the same whichever comes first.
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

}  // namespace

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

void SweepBroadphase::rayTest(const btVector3& from, const btVector3& /*to*/,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  // A proxy is looked at when the ray, from `from` over `m_lambda_max` along its direction,
  // meets its box grown by the cast shape's box (zero for a ray).
  auto look = [&](btBroadphaseProxy* proxy) {
    const btVector3 bounds[2] = {proxy->m_aabbMin - aabbMax, proxy->m_aabbMax - aabbMin};
    btScalar enter;
    if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0,
                   callback.m_lambda_max))
      callback.process(proxy);
  };
  if (_limit) {
    for (btBroadphaseProxy* proxy : *_limit) look(proxy);
    return;
  }
  // Every proxy once: the upper ends of the boxes along x (the edge list's ends are sentinels).
  for (unsigned i = 1; i < m_numHandles * 2u + 1; ++i)
    if (m_pEdges[0][i].IsMax()) look(getHandle(m_pEdges[0][i].m_handle));
}

void DynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
  _still.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->isStaticOrKinematicObject() && o->hasContactResponse() && o->getBroadphaseHandle())
      _still.push_back(o->getBroadphaseHandle());
  }
  _broadphase.LimitTo(&_still);
  btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
  _broadphase.LimitTo(nullptr);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject()) continue;
    body.applyDamping(timeStep);
    if (body.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      body.getInterpolationWorldTransform().setOrigin(body.getWorldTransform().getOrigin() +
                                                      body.getLinearVelocity() * timeStep);
    } else {
      body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
  }
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i)
    if (m_forceUpdateAllAabbs || m_collisionObjects[i]->isActive()) UpdateAabb(*m_collisionObjects[i]);
}

void DynamicsWorld::UpdateAabb(btCollisionObject& object) {
  // Bullet's updateSingleAabb, step by step, so that the boxes are the same to the bit.
  const btCollisionShape& shape = *object.getCollisionShape();
  const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  auto box = [&](const btTransform& x, btVector3& lo, btVector3& hi) {
    if (sphere) {
      // A sphere's margin is its radius.
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      lo = x.getOrigin() - btVector3(r, r, r);
      hi = x.getOrigin() + btVector3(r, r, r);
    } else {
      shape.getAabb(x, lo, hi);
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
  };
  btVector3 lo, hi;
  box(object.getWorldTransform(), lo, hi);
  if (getDispatchInfo().m_useContinuous && object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
      !object.isStaticOrKinematicObject()) {
    btVector3 lo2, hi2;
    box(object.getInterpolationWorldTransform(), lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
  }
  if (!object.isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
    // Bullet's answer to a box gone wrong; the world keeps such members out before it comes to it.
    object.setActivationState(DISABLE_SIMULATION);
    return;
  }
  // The broad phase quantizes and places a box again even when it did not change.
  btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
  bool same = true;
  for (int a = 0; a < 3; ++a) same = same && proxy.m_aabbMin[a] == lo[a] && proxy.m_aabbMax[a] == hi[a];
  if (!same) m_broadphasePairCache->setAabb(&proxy, lo, hi, m_dispatcher1);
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

bool World3D::UnheldBefore(uint64_t key) {
  const std::vector<uint64_t>& released = _dispatcher.released();
  return std::binary_search(released.begin(), released.end(), key) ||
         std::binary_search(_touching.begin(), _touching.end(), key);
}

void World3D::GatherCandidates() {
  const bool anyUnheld = !_dispatcher.released().empty() || !_touching.empty();
  _candidates.clear();
  std::vector<ScanDispatcher::Manifold>& manifolds = _dispatcher.manifolds();
  for (int i = 0; i < int(manifolds.size()); ++i) {
    const ScanDispatcher::Manifold& info = manifolds[size_t(i)];
    const btPersistentManifold* m = info.manifold;
    if (info.key != 0) {
      // Two objects that stand for one collider each: one pair for the whole manifold, at its
      // closest point. Without points (a sphere pair's point goes once the gap passes the pair's
      // breaking threshold, a hair's width) it keeps a touching pair touching as long as Bullet
      // keeps the pair. A manifold that holds its pair is not read again; one that does not can
      // only start to touch, or take over a pair from one that went.
      if (info.touching) continue;
      const int k = m->getNumContacts();
      int closest = -1;
      float distance = std::numeric_limits<float>::infinity();
      for (int j = 0; j < k; ++j)
        if (const float d = m->getContactPoint(j).getDistance(); closest < 0 || d < distance) {
          closest = j;
          distance = d;
        }
      if (distance <= kTouchSlop || (anyUnheld && UnheldBefore(info.key)))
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
}

void World3D::Enter(const Candidate& c) {
  const std::vector<ScanDispatcher::Manifold>& manifolds = _dispatcher.manifolds();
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

void World3D::ScanContacts() {
  // The pairs that touched at the last scan: those a manifold holds, those whose last manifold
  // went since (one built again for the pair keeps it touching), and compound ones.
  std::vector<uint64_t>& released = _dispatcher.released();
  std::sort(released.begin(), released.end());
  GatherCandidates();
  std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  std::vector<ScanDispatcher::Manifold>& manifolds = _dispatcher.manifolds();
  _nextTouching.clear();
  for (size_t i = 0; i < _candidates.size();) {
    const Candidate& c = _candidates[i];  // the closest point of its pair
    size_t next = i + 1;
    while (next < _candidates.size() && _candidates[next].key == c.key) ++next;
    const bool was = _dispatcher.held().Contains(c.key) || UnheldBefore(c.key);
    if (was || c.distance <= kTouchSlop) {
      for (size_t j = i; j < next; ++j)
        if (ScanDispatcher::Manifold& info = manifolds[size_t(_candidates[j].manifold)];
            info.key == c.key && !info.touching)
          _dispatcher.Hold(info);
      if (!_dispatcher.held().Contains(c.key)) _nextTouching.push_back(c.key);  // in key order
      if (!was) Enter(c);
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
