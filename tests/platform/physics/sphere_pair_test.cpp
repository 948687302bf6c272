// The kept sphere contacts in a bare Bullet world: a resting pair keeps its one contact point and
// the impulse that carries the weight on it from step to step (Bullet's own algorithm makes the
// point anew every step), a sphere that spins against another still has one point, not one per
// place on its surface, and a pair that comes apart lets its point go. A sphere and a box touch
// where Bullet's general convex pair says they do, whichever of them comes first.

#include "platform/physics/detail/sphere_pair.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::detail::UseKeptSphereContacts;

// The closest points of a pair by Bullet's own general algorithms (a pair test looks for its
// algorithm among the closest-point ones, which the kept contacts leave as they are).
struct PairTest final : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (!found || cp.getDistance() < distance) {
      found = true;
      distance = cp.getDistance();
      normalOnB = cp.m_normalWorldOnB;
    }
    return 0;
  }
  bool found = false;
  btScalar distance = 0;
  btVector3 normalOnB{0, 0, 0};
};

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.1f;
constexpr float kMass = 1;
constexpr float kGravity = 10;

class SpherePairWorld : public ::testing::Test {
 protected:
  SpherePairWorld() {
    UseKeptSphereContacts(dispatcher);
    world.setGravity({0, -kGravity, 0});
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    world.addRigidBody(&floor);
  }
  ~SpherePairWorld() override {
    for (auto& b : spheres) world.removeRigidBody(b.get());
    world.removeRigidBody(&floor);
  }
  btRigidBody& Sphere(btVector3 at, float mass = kMass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) sphere.calculateLocalInertia(mass, inertia);
    spheres.push_back(std::make_unique<btRigidBody>(mass, nullptr, &sphere, inertia));
    btRigidBody& b = *spheres.back();
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&b);
    return b;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.stepSimulation(kStep, 0, kStep);
  }
  // The manifold between two spheres (null when Bullet has none).
  const btPersistentManifold* Between(const btRigidBody& a, const btRigidBody& b) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if ((m->getBody0() == &a && m->getBody1() == &b) || (m->getBody0() == &b && m->getBody1() == &a))
        return m;
    }
    return nullptr;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape box{{5, 0.5f, 5}};
  btRigidBody floor{0, nullptr, &box};
  btSphereShape sphere{kRadius};
  std::vector<std::unique_ptr<btRigidBody>> spheres;
};

// Three spheres stacked on the floor: after a second each pair still holds the point it made
// when it met, and that point's impulse is the weight above it for one step.
TEST_F(SpherePairWorld, AStackKeepsEachPairsPointAndTheWeightOnIt) {
  btRigidBody& bottom = Sphere({0, kRadius, 0});
  btRigidBody& middle = Sphere({0, 3 * kRadius, 0});
  btRigidBody& top = Sphere({0, 5 * kRadius, 0});
  constexpr int kSteps = 50;
  Steps(kSteps);
  struct Case {
    const char* name;
    const btRigidBody& below;
    const btRigidBody& above;
    int carried;  // spheres resting on the pair's point
  };
  for (const Case& c : {Case{"bottom-middle", bottom, middle, 2}, Case{"middle-top", middle, top, 1}}) {
    SCOPED_TRACE(c.name);
    const btPersistentManifold* m = Between(c.below, c.above);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getNumContacts(), 1);
    EXPECT_GE(m->getContactPoint(0).getLifeTime(), kSteps - 2) << "the point was made anew";
    EXPECT_NEAR(m->getContactPoint(0).m_appliedImpulse, c.carried * kMass * kGravity * kStep, 0.01f);
  }
}

// A sphere held in place that spins against a fixed one carries its side of the contact around
// with it: Bullet would see a new place on its surface each step; the pair keeps one point, and
// keeps it.
TEST_F(SpherePairWorld, ASpinningSphereKeepsOnePoint) {
  // Made first, so that it is the manifold's first body, whose side Bullet matches points by.
  btRigidBody& spinning = Sphere({2 * kRadius - 0.002f, 1, 0});
  const btRigidBody& fixed = Sphere({0, 1, 0}, 0);
  spinning.setLinearFactor({0, 0, 0});
  spinning.setAngularVelocity({0, 0, 20});  // about 0.02 of surface a step
  constexpr int kSteps = 30;
  for (int i = 0; i < kSteps; ++i) {
    Steps(1);
    const btPersistentManifold* m = Between(fixed, spinning);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getBody0(), &spinning);
    ASSERT_EQ(m->getNumContacts(), 1) << "step " << i;
  }
  EXPECT_GE(Between(fixed, spinning)->getContactPoint(0).getLifeTime(), kSteps - 1);
}

// Two spheres pulled apart: the point goes once the gap is wider than a hair.
TEST_F(SpherePairWorld, APairThatComesApartLetsItsPointGo) {
  const btRigidBody& fixed = Sphere({0, 1, 0}, 0);
  btRigidBody& moving = Sphere({2 * kRadius - 0.002f, 1, 0});
  moving.setLinearFactor({0, 0, 0});
  Steps(2);
  ASSERT_NE(Between(fixed, moving), nullptr);
  ASSERT_EQ(Between(fixed, moving)->getNumContacts(), 1);
  moving.setWorldTransform(btTransform(btQuaternion::getIdentity(), {2 * kRadius + 0.05f, 1, 0}));
  Steps(1);
  const btPersistentManifold* m = Between(fixed, moving);
  EXPECT_TRUE(m == nullptr || m->getNumContacts() == 0);
}

// A sphere near or in a turned box (a drawn line, 0.1 thick): the one point of the pair has the
// distance and normal that Bullet's distance and penetration searches find, with the sphere
// first or the box first, at a face, an edge and a corner (rounded by the box's margin), and
// with the centre inside the box (out through the nearest face).
TEST_F(SpherePairWorld, ASphereAndABoxTouchWhereBulletsGeneralPairSays) {
  btBoxShape line({0.6f, 0.05f, 0.5f});
  const btTransform placed(btQuaternion({0, 0, 1}, 0.35f), {0.3f, 1, -0.5f});
  struct Case {
    const char* name;
    btVector3 local;  // the sphere's centre in the box's frame
  };
  const Case cases[] = {
      {"on the face", {0.1f, 0.05f + kRadius - 0.004f, 0}},
      {"at the edge", {0.6f + 0.05f, 0.05f + 0.06f, 0.2f}},
      {"at a corner", {-0.6f - 0.06f, -0.05f - 0.05f, 0.5f + 0.04f}},
      {"just inside", {0.2f, 0.03f, 0.1f}},
      {"under the face", {-0.3f, -0.05f - kRadius + 0.01f, -0.2f}},
  };
  for (const bool sphereFirst : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sphereFirst ? ", sphere first" : ", box first"));
      btCollisionObject box, ball;
      box.setCollisionShape(&line);
      box.setWorldTransform(placed);
      ball.setCollisionShape(&sphere);
      ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), placed(c.local)));
      btCollisionWorld bare(&dispatcher, &broadphase, &configuration);
      bare.addCollisionObject(sphereFirst ? &ball : &box);
      bare.addCollisionObject(sphereFirst ? &box : &ball);
      bare.performDiscreteCollisionDetection();
      ASSERT_EQ(dispatcher.getNumManifolds(), 1);
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
      ASSERT_EQ(m->getNumContacts(), 1);
      const btManifoldPoint& p = m->getContactPoint(0);
      // The manifold's normal points at its first body: seen from the ball.
      const btVector3 fromBox = m->getBody0() == &ball ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      PairTest bullet;
      bare.contactPairTest(&ball, &box, bullet);
      ASSERT_TRUE(bullet.found);
      EXPECT_NEAR(p.getDistance(), bullet.distance, 2e-3f);
      EXPECT_NEAR(fromBox.dot(bullet.normalOnB), 1, 2e-3f);
      bare.removeCollisionObject(&ball);
      bare.removeCollisionObject(&box);
    }
  }
}

}  // namespace
