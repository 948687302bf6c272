// The solver of groups in the z = 0 plane: see detail/plane_solver.h.
//
// [SECTION] which groups it takes, and the solve
// [SECTION] setup: bodies, then each manifold's points, as Bullet sets them up
// [SECTION] iterations: the split-impulse passes, then the velocity passes
// [SECTION] finish: impulses back to the points, velocities and moves back to the bodies

#include "platform/physics/detail/plane_solver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                            BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
// The solver modes it follows; any other (random order, two friction directions, friction rows
// between the normal rows, kept friction directions) goes to Bullet.
constexpr int kModes = SOLVER_SIMD | SOLVER_USE_WARMSTARTING | SOLVER_CACHE_FRIENDLY;
// A point with its own stiffness, error reduction or friction anchor goes to Bullet.
constexpr int kOwnPointTerms = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                               BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING | BT_CONTACT_FLAG_FRICTION_ANCHOR;

// Whether an object of a group can be solved in the plane: a moving body that moves along x, y
// and turns about z only, without a gyroscopic term; a kinematic body that nothing turns; any
// static object. None with anisotropic friction.
bool InPlane(const btCollisionObject& o) {
  if (o.hasAnisotropicFriction(btCollisionObject::CF_ANISOTROPIC_FRICTION |
                               btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION)) {
    return false;
  }
  const btRigidBody* rb = btRigidBody::upcast(&o);
  if (!rb) return true;
  if (rb->getInvMass() == 0) return !rb->isKinematicObject() || rb->getInvInertiaDiagLocal().isZero();
  const btVector3& lf = rb->getLinearFactor();
  const btVector3& af = rb->getAngularFactor();
  return lf.z() == 0 && af.x() == 0 && af.y() == 0 && !(rb->getFlags() & kGyroscopic);
}

// What a row measures of the two bodies' velocity changes along it.
template <class Row, class Velocity>
inline float Measure(const Row& r, const Velocity& a, const Velocity& b) {
  return (r.x * a.x + r.y * a.y + r.leverA * a.w) + (r.leverB * b.w - (r.x * b.x + r.y * b.y));
}

template <class Row, class Velocity>
inline void Apply(const Row& r, Velocity& a, Velocity& b, float impulse) {
  a.x += r.aX * impulse;
  a.y += r.aY * impulse;
  a.w += r.aW * impulse;
  b.x += r.bX * impulse;
  b.y += r.bY * impulse;
  b.w += r.bW * impulse;
}

}  // namespace

// ---- [SECTION] which groups it takes, and the solve ------------------------------------------

btScalar PlaneSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                 int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                 btDispatcher* dispatcher) {
  bool takes = _planeSolve && numConstraints == 0 && (info.m_solverMode & ~kModes) == 0;
  for (int i = 0; takes && i < numBodies; ++i) takes = btRigidBody::upcast(bodies[i]) && InPlane(*bodies[i]);
  if (takes) {
    _bodies.clear();
    _delta.clear();
    _push.clear();
    _contacts.clear();
    _frictions.clear();
    _points.clear();
    _fixed = -1;
    // The group's bodies first, in its order, as Bullet numbers them.
    for (int i = 0; i < numBodies; ++i) bodies[i]->setCompanionId(-1);
    for (int i = 0; i < numBodies; ++i) BodyOf(*bodies[i], info.m_timeStep);
    // The manifolds are looked at as they are set up (a second walk over them cost half as much
    // as the iterations); one this solver does not take leaves the group to Bullet's, with
    // nothing of the setup kept but the friction directions, which Bullet sets anew.
    takes = Setup(manifolds, numManifolds, info);
    if (!takes) {
      for (const Body& b : _bodies) {
        if (b.rb) b.rb->setCompanionId(-1);
      }
    }
  }
  if (!takes) {
    ++_bulletGroups;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                           constraints, numConstraints, info, debugDrawer,
                                                           dispatcher);
  }
  ++_planeGroups;
  SplitIterations(info);
  Iterations(info);
  Finish(info);
  return 0;
}

void PlaneSolver::ReservePlane(int bodies, int contacts) {
  _bodies.reserve(size_t(bodies));
  _delta.reserve(size_t(bodies));
  _push.reserve(size_t(bodies));
  _contacts.reserve(size_t(contacts));
  _frictions.reserve(size_t(contacts));
  _points.reserve(size_t(contacts));
}

// ---- [SECTION] setup ---------------------------------------------------------------------------

// A body moves (in the solver) when its mass is finite; a kinematic body is one too, for its
// velocity, which the solver does not change. Every static object is the one fixed body.
int PlaneSolver::BodyOf(btCollisionObject& object, float dt) {
  if (object.getCompanionId() >= 0) return object.getCompanionId();
  btRigidBody* rb = btRigidBody::upcast(&object);
  if (rb && (rb->getInvMass() != 0 || rb->isKinematicObject())) {
    const int id = AddBody(rb, dt);
    object.setCompanionId(id);
    return id;
  }
  if (_fixed < 0) _fixed = AddBody(nullptr, dt);
  return _fixed;
}

int PlaneSolver::AddBody(btRigidBody* rb, float dt) {
  Body& b = _bodies.emplace_back();
  _delta.emplace_back();
  _push.emplace_back();
  b.rb = rb;
  if (!rb) {
    b.velocity = b.angularVelocity = b.forceImpulse = b.torqueImpulse = btVector3(0, 0, 0);
    return int(_bodies.size()) - 1;
  }
  b.velocity = rb->getLinearVelocity();
  b.angularVelocity = rb->getAngularVelocity();
  b.forceImpulse = rb->getTotalForce() * rb->getInvMass() * dt;
  b.torqueImpulse = rb->getTotalTorque() * rb->getInvInertiaTensorWorld() * dt;
  b.invMass = rb->getInvMass();
  // Bullet scales an impulse's velocity change by the linear factor twice (in the body's inverse
  // mass and when it applies it); for factors of 0 and 1 that is the factor.
  const btVector3& lf = rb->getLinearFactor();
  b.moveX = b.invMass * lf.x() * lf.x();
  b.moveY = b.invMass * lf.y() * lf.y();
  b.turn = rb->getAngularFactor().z();
  return int(_bodies.size()) - 1;
}

bool PlaneSolver::Setup(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) {
  for (int m = 0; m < numManifolds; ++m) {
    btPersistentManifold& manifold = *manifolds[m];
    auto* o0 = const_cast<btCollisionObject*>(manifold.getBody0());
    auto* o1 = const_cast<btCollisionObject*>(manifold.getBody1());
    if (!InPlane(*o0) || !InPlane(*o1)) return false;
    const int a = BodyOf(*o0, info.m_timeStep);
    const int b = BodyOf(*o1, info.m_timeStep);
    // No response between two bodies that nothing moves (Bullet's test: the inverse mass, as
    // scaled by the linear factor, next to nothing).
    auto still = [&](const Body& body) {
      return !body.rb ||
             (btVector3(body.invMass, body.invMass, body.invMass) * body.rb->getLinearFactor()).fuzzyZero();
    };
    if (still(_bodies[size_t(a)]) && still(_bodies[size_t(b)])) continue;
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      btManifoldPoint& cp = manifold.getContactPoint(j);
      if ((cp.m_contactPointFlags & kOwnPointTerms) || cp.m_combinedRollingFriction > 0) return false;
      if (cp.getDistance() <= manifold.getContactProcessingThreshold()) SetupPoint(cp, *o0, *o1, a, b, info);
    }
  }
  return true;
}

PlaneSolver::Along PlaneSolver::Direct(Row& row, const btVector3& dir, const btVector3& rA,
                                       const btVector3& rB, bool withTorque) const {
  Along along;
  row.x = dir.x();
  row.y = dir.y();
  const Body& A = _bodies[size_t(row.a)];
  const Body& B = _bodies[size_t(row.b)];
  if (A.rb) {
    const btVector3 lever = rA.cross(dir);
    const btVector3 turn = A.rb->getInvInertiaTensorWorld() * lever * A.rb->getAngularFactor();
    row.leverA = lever.z();
    row.aX = dir.x() * A.moveX;
    row.aY = dir.y() * A.moveY;
    row.aW = turn.z() * A.turn;
    along.denominator += A.invMass + dir.dot(turn.cross(rA));
    along.velocity += dir.dot(A.velocity + A.forceImpulse) +
                      lever.dot(withTorque ? A.angularVelocity + A.torqueImpulse : A.angularVelocity);
  }
  if (B.rb) {
    const btVector3 lever = rB.cross(-dir);
    const btVector3 turn = B.rb->getInvInertiaTensorWorld() * lever * B.rb->getAngularFactor();
    row.leverB = lever.z();
    row.bX = -dir.x() * B.moveX;
    row.bY = -dir.y() * B.moveY;
    row.bW = turn.z() * B.turn;
    along.denominator += B.invMass + dir.dot((-turn).cross(rB));
    along.velocity += (-dir).dot(B.velocity + B.forceImpulse) +
                      lever.dot(withTorque ? B.angularVelocity + B.torqueImpulse : B.angularVelocity);
  }
  return along;
}

void PlaneSolver::SetupPoint(btManifoldPoint& cp, const btCollisionObject& o0, const btCollisionObject& o1,
                             int a, int b, const btContactSolverInfo& info) {
  const Body& A = _bodies[size_t(a)];
  const Body& B = _bodies[size_t(b)];
  const btVector3 rA = cp.getPositionWorldOnA() - o0.getWorldTransform().getOrigin();
  const btVector3 rB = cp.getPositionWorldOnB() - o1.getWorldTransform().getOrigin();
  const btVector3& n = cp.m_normalWorldOnB;
  const float invDt = 1 / info.m_timeStep;

  // The velocities of the two points with this step's external impulses, for the friction's
  // direction; and without them, for restitution.
  const btVector3 zero(0, 0, 0);
  auto pointVelocity = [](const Body& body, const btVector3& r) {
    return body.velocity + body.forceImpulse + (body.angularVelocity + body.torqueImpulse).cross(r);
  };
  const btVector3 vel = (A.rb ? pointVelocity(A, rA) : zero) - (B.rb ? pointVelocity(B, rB) : zero);
  const btScalar relVel = n.dot(vel);

  Row& c = _contacts.emplace_back();
  _points.push_back(&cp);
  c.a = a;
  c.b = b;
  const float cfm = info.m_globalCfm * invDt;
  const Along normal = Direct(c, n, rA, rB, /*withTorque=*/true);
  c.jacInv = info.m_sor / (normal.denominator + cfm);
  c.invJac = 1 / c.jacInv;

  float restitution = 0;
  {
    const btVector3 v0 = A.rb ? A.rb->getVelocityInLocalPoint(rA) : zero;
    const btVector3 v1 = B.rb ? B.rb->getVelocityInLocalPoint(rB) : zero;
    const btScalar approach = n.dot(v0 - v1);
    if (std::fabs(approach) >= info.m_restitutionVelocityThreshold)
      restitution = cp.m_combinedRestitution * -approach;
    restitution = std::max(restitution, 0.0f);
  }

  // Warm starting: the point's impulse of the step before, scaled, applied at once.
  c.impulse = 0;
  if (info.m_solverMode & SOLVER_USE_WARMSTARTING) {
    c.impulse = cp.m_appliedImpulse * info.m_warmstartingFactor;
    Apply(c, _delta[size_t(a)], _delta[size_t(b)], c.impulse);
  }
  c.pushImpulse = 0;

  // Apart (a speculative contact): the gap may close within the step and no more. Overlapping:
  // the overlap is removed by erp2 a step, on the velocities or, deeper than the split
  // threshold, on the split impulse's own.
  const float penetration = cp.getDistance() + info.m_linearSlop;
  float velocityError = restitution - normal.velocity;
  float positionalError = 0;
  if (penetration > 0) {
    velocityError -= penetration * invDt;
  } else {
    positionalError = -penetration * info.m_erp2 * invDt;
  }
  const float penetrationImpulse = positionalError * c.jacInv;
  const float velocityImpulse = velocityError * c.jacInv;
  if (!info.m_splitImpulse || penetration > info.m_splitImpulsePenetrationThreshold) {
    c.rhs = penetrationImpulse + velocityImpulse;
    c.rhsPenetration = 0;
  } else {
    c.rhs = velocityImpulse;
    c.rhsPenetration = penetrationImpulse;
  }
  c.cfm = cfm * c.jacInv;
  c.lower = 0;
  c.upper = 1e10f;
  c.friction = cp.m_combinedFriction;
  c.normal = -1;

  // One friction row, along the points' sliding (or across the normal when they do not slide).
  const btVector3 lateral = vel - n * relVel;
  const btScalar lateral2 = lateral.length2();
  if (lateral2 > SIMD_EPSILON) {
    cp.m_lateralFrictionDir1 = lateral * (1 / std::sqrt(lateral2));
  } else {
    btPlaneSpace1(n, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
  }
  Row& f = _frictions.emplace_back();
  f.a = a;
  f.b = b;
  const Along along = Direct(f, cp.m_lateralFrictionDir1, rA, rB, /*withTorque=*/false);
  f.jacInv = info.m_sor / along.denominator;
  f.invJac = 1 / f.jacInv;
  f.rhs = -along.velocity * f.jacInv;
  f.rhsPenetration = 0;
  f.cfm = 0;
  f.friction = cp.m_combinedFriction;
  f.lower = -f.friction;
  f.upper = f.friction;
  f.impulse = f.pushImpulse = 0;
  f.normal = int(_contacts.size()) - 1;
}

// ---- [SECTION] iterations ----------------------------------------------------------------------

namespace {

// One row's step towards its target: `impulse` is its impulse so far, clamped to [lower, upper]
// (no upper for a normal row); returns the change.
template <bool kUpper, class Row, class Velocity>
inline float Resolve(const Row& r, float target, float& impulse, Velocity& a, Velocity& b) {
  float delta = target - impulse * r.cfm;
  delta -= Measure(r, a, b) * r.jacInv;
  const float sum = impulse + delta;
  if (sum < r.lower) {
    delta = r.lower - impulse;
    impulse = r.lower;
  } else if (kUpper && sum > r.upper) {
    delta = r.upper - impulse;
    impulse = r.upper;
  } else {
    impulse = sum;
  }
  Apply(r, a, b, delta);
  return delta;
}

}  // namespace

// The overlaps deeper than the split threshold, pushed apart on velocities of their own that
// move the bodies but are not kept: no energy is added.
void PlaneSolver::SplitIterations(const btContactSolverInfo& info) {
  if (!info.m_splitImpulse) return;
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    float residual = 0;
    for (Row& r : _contacts) {
      if (r.rhsPenetration == 0) continue;
      const float delta =
          Resolve<false>(r, r.rhsPenetration, r.pushImpulse, _push[size_t(r.a)], _push[size_t(r.b)]);
      residual = std::max(residual, (delta * r.invJac) * (delta * r.invJac));
    }
    if (residual <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
  }
}

void PlaneSolver::Iterations(const btContactSolverInfo& info) {
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    float residual = 0;
    for (Row& r : _contacts) {
      const float delta = Resolve<false>(r, r.rhs, r.impulse, _delta[size_t(r.a)], _delta[size_t(r.b)]);
      residual = std::max(residual, (delta * r.invJac) * (delta * r.invJac));
    }
    // Friction within the cone of this iteration's normal impulse; none on a point that pushes
    // nothing.
    for (Row& f : _frictions) {
      const float pressing = _contacts[size_t(f.normal)].impulse;
      if (!(pressing > 0)) continue;
      f.lower = -(f.friction * pressing);
      f.upper = f.friction * pressing;
      const float delta = Resolve<true>(f, f.rhs, f.impulse, _delta[size_t(f.a)], _delta[size_t(f.b)]);
      residual = std::max(residual, (delta * f.invJac) * (delta * f.invJac));
    }
    if (residual <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
  }
}

// ---- [SECTION] finish --------------------------------------------------------------------------

void PlaneSolver::Finish(const btContactSolverInfo& info) {
  if (info.m_solverMode & SOLVER_USE_WARMSTARTING) {
    for (size_t i = 0; i < _contacts.size(); ++i) {
      _points[i]->m_appliedImpulse = _contacts[i].impulse;
      _points[i]->m_appliedImpulseLateral1 = _frictions[i].impulse;
    }
  }
  for (size_t i = 0; i < _bodies.size(); ++i) {
    const Body& b = _bodies[i];
    if (!b.rb) continue;
    b.rb->setCompanionId(-1);
    // A kinematic body keeps its velocity: nothing in a row changes it.
    if (b.invMass == 0) continue;
    const Velocity& d = _delta[i];
    const Velocity& p = _push[i];
    const btVector3 velocity = b.velocity + btVector3(d.x, d.y, 0);
    const btVector3 angular = b.angularVelocity + btVector3(0, 0, d.w);
    if (info.m_splitImpulse && (p.x != 0 || p.y != 0 || p.w != 0)) {
      btTransform moved;
      btTransformUtil::integrateTransform(b.rb->getWorldTransform(), btVector3(p.x, p.y, 0),
                                          btVector3(0, 0, p.w * info.m_splitImpulseTurnErp), info.m_timeStep,
                                          moved);
      b.rb->setWorldTransform(moved);
    }
    b.rb->setLinearVelocity(velocity + b.forceImpulse);
    b.rb->setAngularVelocity(angular + b.torqueImpulse);
  }
}

}  // namespace platform::detail
