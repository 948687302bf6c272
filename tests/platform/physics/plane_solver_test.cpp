// The plane solver in a bare Bullet world beside Bullet's own solver on the same scenes: a
// sphere at rest on a box, a sphere and a box sliding down a slope with friction, a small stack
// and a pyramid, a bounce; each ends where Bullet's solver leaves it, to the rounding of its
// sums. A group with a body that leaves the plane goes to Bullet's solver whole, and two runs of
// a pile are the same to the bit.

#include "platform/physics/detail/plane_solver.h"

#include "platform/physics/detail/solver_settings.h"
#include "platform/physics/detail/sphere_pair.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::detail::PlaneSolver;

namespace {

constexpr float kStep = 1.0f / 60;
constexpr float kRadius = 0.1f;
constexpr float kMass = 0.02f;

// A world of the platform's settings and kept sphere contacts, solved by the plane solver or,
// with it switched off, by Bullet's.
struct World {
  explicit World(bool plane) {
    solver.SetPlaneSolve(plane);
    platform::detail::UseKeptSphereContacts(dispatcher);
    platform::detail::ApplySolverSettings(platform::detail::kSolverSettings, world.getSolverInfo());
    world.setGravity({0, -9.81f, 0});
  }
  ~World() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A body at `at` turned by `angle` about z; `mass` 0 is static. Moving bodies live in the
  // plane (moving along x, y, turning about z, no gyroscopic term) unless `inPlane` is false.
  btRigidBody& Add(btCollisionShape& shape, btVector3 at, float mass, float angle = 0, bool inPlane = true) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia));
    btRigidBody& b = *bodies.back();
    b.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), angle), at));
    b.setFriction(0.35f);
    if (mass > 0 && inPlane) {
      b.setLinearFactor({1, 1, 0});
      b.setAngularFactor({0, 0, 1});
      b.setFlags(b.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (mass > 0) b.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&b);
    return b;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.stepSimulation(kStep, 0, kStep);
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  PlaneSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

struct Shapes {
  btBoxShape floor{{5, 0.5f, 1}};
  btBoxShape wall{{0.5f, 2, 1}};
  btSphereShape sphere{kRadius};
  btBoxShape cube{{kRadius, kRadius, kRadius}};
};

// Where every moving body of `w` is and how fast it goes, in one list.
std::vector<float> State(const World& w) {
  std::vector<float> s;
  for (const auto& b : w.bodies) {
    if (b->getInvMass() == 0) continue;
    const btTransform& x = b->getWorldTransform();
    const btQuaternion q = x.getRotation();
    for (float v :
         {x.getOrigin().x(), x.getOrigin().y(), x.getOrigin().z(), q.z(), q.w(), b->getLinearVelocity().x(),
          b->getLinearVelocity().y(), b->getLinearVelocity().z(), b->getAngularVelocity().z()}) {
      s.push_back(v);
    }
  }
  return s;
}

struct Scene {
  const char* name;
  int steps;
  std::function<void(World&, Shapes&)> build;
};

const Scene kScenes[] = {
    {"sphere at rest on a box", 120,
     [](World& w, Shapes& s) {
       w.Add(s.floor, {0, -0.5f, 0}, 0);
       w.Add(s.sphere, {0, kRadius, 0}, kMass);
     }},
    {"sphere rolling down a slope", 60,
     [](World& w, Shapes& s) {
       w.Add(s.floor, {0, -0.5f, 0}, 0, -0.35f);
       w.Add(s.sphere, {0, 0.5f / std::cos(0.35f) + kRadius + 0.001f, 0}, kMass);
     }},
    {"box sliding down a slope with friction", 60,
     [](World& w, Shapes& s) {
       w.Add(s.floor, {0, -0.5f, 0}, 0, -0.45f);
       w.Add(s.cube, {0, 0.5f / std::cos(0.45f) + kRadius * 1.2f, 0}, kMass, -0.45f);
     }},
    {"stack of three boxes", 120,
     [](World& w, Shapes& s) {
       w.Add(s.floor, {0, -0.5f, 0}, 0);
       for (int i = 0; i < 3; ++i)
         w.Add(s.cube, {0.01f * float(i), kRadius * (1 + 2.05f * float(i)), 0}, kMass);
     }},
    {"pyramid of spheres between walls", 120,
     [](World& w, Shapes& s) {
       w.Add(s.floor, {0, -0.5f, 0}, 0);
       w.Add(s.wall, {-0.5f - 3 * kRadius, 2, 0}, 0);
       w.Add(s.wall, {0.5f + 3 * kRadius, 2, 0}, 0);
       for (int row = 0; row < 3; ++row) {
         for (int i = 0; i < 3 - row; ++i) {
           w.Add(s.sphere, {kRadius * float(2 * i - 2 + row), kRadius * (1 + 1.8f * float(row)), 0}, kMass);
         }
       }
     }},
    {"bouncing sphere", 40,
     [](World& w, Shapes& s) {
       btRigidBody& floor = w.Add(s.floor, {0, -0.5f, 0}, 0);
       btRigidBody& ball = w.Add(s.sphere, {0, 0.6f, 0}, kMass);
       floor.setRestitution(0.8f);
       ball.setRestitution(0.8f);
     }},
};

}  // namespace

TEST(PlaneSolver, SolvesPlaneScenesAsBulletsSolverDoes) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    Shapes shapesPlane, shapesBullet;
    World plane(true), bullet(false);
    scene.build(plane, shapesPlane);
    scene.build(bullet, shapesBullet);
    plane.Steps(scene.steps);
    bullet.Steps(scene.steps);
    EXPECT_GT(plane.solver.planeGroups(), 0u);
    EXPECT_EQ(plane.solver.bulletGroups(), 0u);
    EXPECT_EQ(bullet.solver.planeGroups(), 0u);
    const std::vector<float> a = State(plane), b = State(bullet);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 2e-3f) << "value " << i;
  }
}

// The weight of a resting sphere is carried by its one point, kept from step to step: the
// impulse the plane solver leaves on it is the weight for one step, as Bullet's would be.
TEST(PlaneSolver, LeavesTheWeightOnTheRestingPoint) {
  Shapes s;
  World w(true);
  w.Add(s.floor, {0, -0.5f, 0}, 0);
  const btRigidBody& ball = w.Add(s.sphere, {0, kRadius, 0}, kMass);
  w.Steps(60);
  ASSERT_EQ(w.dispatcher.getNumManifolds(), 1);
  const btPersistentManifold& m = *w.dispatcher.getManifoldByIndexInternal(0);
  ASSERT_EQ(m.getNumContacts(), 1);
  EXPECT_NEAR(m.getContactPoint(0).m_appliedImpulse, kMass * 9.81f * kStep, 1e-5f);
  EXPECT_NEAR(ball.getWorldTransform().getOrigin().y(), kRadius, 0.01f);
  EXPECT_NEAR(ball.getLinearVelocity().y(), 0, 1e-3f);
}

// A sphere dropped with restitution 0.8 bounces: it rises again by more than half of the 0.64 of
// its drop that restitution alone would give back, and never sinks into the floor.
TEST(PlaneSolver, ABouncingSphereRisesAgain) {
  Shapes s;
  World w(true);
  btRigidBody& floor = w.Add(s.floor, {0, -0.5f, 0}, 0);
  btRigidBody& ball = w.Add(s.sphere, {0, 0.6f, 0}, kMass);
  floor.setRestitution(0.8f);
  ball.setRestitution(0.8f);
  float lowest = 1, highestAfter = 0;
  bool bounced = false;
  for (int i = 0; i < 90; ++i) {
    w.Steps(1);
    const float y = ball.getWorldTransform().getOrigin().y();
    lowest = std::min(lowest, y);
    if (ball.getLinearVelocity().y() > 0.5f) bounced = true;
    if (bounced) highestAfter = std::max(highestAfter, y);
  }
  EXPECT_TRUE(bounced);
  EXPECT_GT(highestAfter - kRadius, 0.5f * 0.64f * (0.6f - kRadius));
  EXPECT_GT(lowest, kRadius - 0.05f);
}

// A group with one body free to move along z, or a joint, goes to Bullet's solver whole: the
// plane body it touches too.
TEST(PlaneSolver, AGroupWithABodyOutOfThePlaneGoesToBullet) {
  struct Case {
    const char* name;
    bool outOfPlane;
    bool joint;
  };
  for (const Case& c : {Case{"body free along z", true, false}, Case{"joint", false, true}}) {
    SCOPED_TRACE(c.name);
    Shapes s;
    World w(true);
    w.Add(s.floor, {0, -0.5f, 0}, 0);
    btRigidBody& plane = w.Add(s.sphere, {0, kRadius, 0}, kMass);
    btRigidBody& other = w.Add(s.sphere, {0, 3 * kRadius, 0}, kMass, 0, !c.outOfPlane);
    std::unique_ptr<btPoint2PointConstraint> joint;
    if (c.joint) {
      joint = std::make_unique<btPoint2PointConstraint>(plane, other, btVector3(0, kRadius, 0),
                                                        btVector3(0, -kRadius, 0));
      w.world.addConstraint(joint.get(), true);
    }
    w.Steps(30);
    EXPECT_EQ(w.solver.planeGroups(), 0u);
    EXPECT_GT(w.solver.bulletGroups(), 0u);
    EXPECT_NEAR(plane.getWorldTransform().getOrigin().y(), kRadius, 0.01f);
    EXPECT_NEAR(other.getWorldTransform().getOrigin().y(), 3 * kRadius, 0.02f);
    if (joint) w.world.removeConstraint(joint.get());
  }
}

// Two runs of the same pile end with the same bits.
TEST(PlaneSolver, TwoRunsOfAPileAreTheSame) {
  auto run = [] {
    Shapes s;
    World w(true);
    w.Add(s.floor, {0, -0.5f, 0}, 0);
    w.Add(s.wall, {-1.5f, 2, 0}, 0);
    w.Add(s.wall, {1.5f, 2, 0}, 0);
    for (int i = 0; i < 60; ++i) {
      w.Add(s.sphere, {-0.9f + 0.3f * float(i % 7) + 0.01f * float(i / 7), kRadius + 0.22f * float(i / 7), 0},
            kMass);
    }
    w.Steps(180);
    EXPECT_GT(w.solver.planeGroups(), 0u);
    return State(w);
  };
  const std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}
