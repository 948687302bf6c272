#pragma once
// Bullet's sequential-impulse solver, with the groups whose moving bodies all live in the z = 0
// plane solved in that plane. Only the physics .cpp files and their tests include this header.
//
// A body that moves along x and y only and turns about z only (linear factor z 0, angular
// factors x and y 0: every body of the dispenser) has three degrees of freedom. Bullet's solver
// keeps six for it, in rows and bodies of 3D vectors: a row of a contact between two particles
// is some 160 bytes and a body 250, and most of what it multiplies is zero. A group of the
// island manager (islands batched up to a size) in which every moving body is such a body, and
// no joint takes part, is solved here instead: the same sequential impulses in the same order
// (the split-impulse passes, then each iteration all normal rows, then all friction rows, one
// friction row per contact), from the same setup, but each row holds what reaches the three
// degrees of freedom (a direction in the plane and a lever about z, and the change of velocity
// per unit of impulse) and each body its three velocity changes. A row is set up in 3D as
// Bullet sets it up (its effective mass, its target velocity, warm starting from the point's
// kept impulse, restitution), so a plane group moves as Bullet's solver moves it, to the
// rounding of the sums; after the solve the points keep their impulses (normal and friction)
// and the bodies take their velocities and split-impulse moves as from Bullet's solver.
// Any other group, and any group that uses what this solver does not do (joints, other solver
// modes, contact points with their own stiffness, rolling or anisotropic friction, a gyroscopic
// term, a non-moving body that would turn), goes to Bullet's solver.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <cstdint>
#include <vector>

class btManifoldPoint;
class btRigidBody;

namespace platform::detail {

class PlaneSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override;

  // Room for this many bodies and contact points in one group without allocating.
  void ReservePlane(int bodies, int contacts);
  // Off: every group goes to Bullet's solver (for comparisons).
  void SetPlaneSolve(bool on) { _planeSolve = on; }
  // Groups solved in the plane and by Bullet's solver since the solver was made.
  uint64_t planeGroups() const { return _planeGroups; }
  uint64_t bulletGroups() const { return _bulletGroups; }

 private:
  // A velocity change in the plane: along x and y, and about z.
  struct Velocity {
    float x = 0, y = 0, w = 0;
  };
  struct Body {
    btRigidBody* rb = nullptr;              // null: the one body of every static object
    btVector3 velocity, angularVelocity;    // at the start of the step, without external impulses
    btVector3 forceImpulse, torqueImpulse;  // this step's external forces, as velocity changes
    float invMass = 0;                      // unscaled by the factors
    float moveX = 0, moveY = 0, turn = 0;   // velocity change per unit of impulse along x, y, about z
  };
  // One row: body a takes (x, y) along the row's direction and `leverA` about z per unit of
  // velocity it measures, body b the opposite direction and `leverB`; `a*`, `b*` are their
  // velocity changes per unit of impulse.
  struct Row {
    int a, b;
    float x, y, leverA, leverB;
    float aX, aY, aW, bX, bY, bW;
    float jacInv;  // the effective mass (times the relaxation)
    float invJac;  // its inverse, for the residual
    float rhs, rhsPenetration, cfm, lower, upper;
    float impulse, pushImpulse;
    float friction;  // friction rows: the coefficient
    int normal;      // friction rows: their contact's normal row
  };

  int BodyOf(btCollisionObject& object, float dt);
  int AddBody(btRigidBody* rb, float dt);
  // Sets up the rows of the group's manifolds; false (part done) at one it does not take.
  bool Setup(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info);
  void SetupPoint(btManifoldPoint& cp, const btCollisionObject& o0, const btCollisionObject& o1, int a, int b,
                  const btContactSolverInfo& info);
  // What a row along a direction measures at its setup: the denominator of its effective mass
  // and the bodies' relative velocity along it (with this step's external impulses; the torque's
  // only with `withTorque`, as Bullet's normal rows take it and its friction rows do not).
  struct Along {
    float denominator = 0, velocity = 0;
  };
  // Fills the parts of a row that come from its direction `dir` at the offsets rA, rB from the
  // bodies' centres (B taking the opposite direction).
  Along Direct(Row& row, const btVector3& dir, const btVector3& rA, const btVector3& rB,
               bool withTorque) const;
  void SplitIterations(const btContactSolverInfo& info);
  void Iterations(const btContactSolverInfo& info);
  void Finish(const btContactSolverInfo& info);

  std::vector<Body> _bodies;
  std::vector<Velocity> _delta, _push;
  std::vector<Row> _contacts, _frictions;
  std::vector<btManifoldPoint*> _points;  // of each contact row
  int _fixed = -1;
  bool _planeSolve = true;
  uint64_t _planeGroups = 0, _bulletGroups = 0;
};

}  // namespace platform::detail
