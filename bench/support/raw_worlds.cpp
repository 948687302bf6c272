/*
 * Puts one pouring layout through a Bullet world, a Box2D world and a hand-written grid solver,
 * and turns the timings of a compared run into benchmark ratios. The two library worlds build
 * their bodies in the constructor, and each Pour places the next one and lets it into the
 * simulation, so `out` is both the number poured and the index of the next. The grid appends to
 * its arrays instead. A Step advances each world by the same fixed `kStep`, which keeps their
 * costs comparable.
 */
#include "bench/support/raw_worlds.h"

#include "platform/physics/detail/bullet_world.h"
#include "platform/physics/detail/sphere_pair.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace slbench {
namespace {

constexpr float kStep = 0.02f;
constexpr float kGravity = -9.81f;
constexpr float kDeg = 3.14159265f / 180;

// Bullet multiplies the two bodies' frictions and Box2D takes the square root of the product:
// with these two values particle pairs get the layout's particle friction and a particle on a
// wall gets the wall friction.
float ParticleFriction(const PourLayout& l) { return std::sqrt(l.particleFriction); }
// Needs a particle friction above zero, since its root is the divisor.
float SolidFriction(const PourLayout& l) { return l.wallFriction / ParticleFriction(l); }

// Bullet allocates its pools in the configuration's constructor, so the sizes must be ready before
// that member is initialised.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  platform::detail::ApplyPoolSizes(info);
  return info;
}

}  // namespace

// ---- raw Bullet --------------------------------------------------------------------------------

struct RawBulletPour::Impl {
  // Declaration order matters: the world points at the dispatcher, broadphase, solver and
  // configuration, so it is declared after them and destroyed before them.
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  std::unique_ptr<btBroadphaseInterface> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btSphereShape sphere;
  // Held by pointer because bodies keep the shape's address, which must survive growth of the
  // vector.
  std::vector<std::unique_ptr<btBoxShape>> boxShapes;
  std::vector<std::unique_ptr<btRigidBody>> solids, particles;
  int out = 0;

  Impl(const PourLayout& l, const RawBulletOptions& o) : sphere(l.radius) {
    // The last argument of the sweep disables its ray tree, so it is true for kSweepAndPrune
    // alone. The sweep has a fixed number of handles, which the boxes and the poured particles
    // share.
    if (o.broadphase == Broadphase::kDynamicTree)
      broadphase = std::make_unique<btDbvtBroadphase>();
    else
      broadphase = std::make_unique<bt32BitAxisSweep3>(btVector3(-10000, -10000, -10000),
                                                       btVector3(10000, 10000, 10000), 16384u, nullptr,
                                                       o.broadphase == Broadphase::kSweepAndPrune);
    if (o.keptSphereContacts) platform::detail::UseKeptSphereContacts(dispatcher);
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
    world->setGravity(btVector3(0, kGravity, 0));
    // Bullet then refreshes the bounds of active bodies alone, skipping sleeping particles and the
    // static boxes.
    world->setForceUpdateAllAabbs(false);
    platform::detail::ApplySolverSettings(o.solver, world->getSolverInfo());

    auto addBox = [&](const PourBox& b) {
      // Bullet takes half extents: a 4 by 2 box is passed as 2 by 1.
      boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.depth / 2)));
      // Zero mass makes the body static. Without a motion state the body's own transform is the
      // one to read.
      btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, boxShapes.back().get());
      ci.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 0, 1), b.angle * kDeg),
                                             btVector3(b.centre.x, b.centre.y, b.z));
      ci.m_friction = SolidFriction(l);
      solids.push_back(std::make_unique<btRigidBody>(ci));
      world->addRigidBody(solids.back().get());
    };
    for (const PourBox& b : l.walls) addBox(b);
    addBox(l.line);

    btVector3 inertia;
    sphere.calculateLocalInertia(l.mass, inertia);
    particles.reserve(size_t(l.total));
    for (int i = 0; i < l.total; ++i) {
      btRigidBody::btRigidBodyConstructionInfo ci(l.mass, nullptr, &sphere, inertia);
      ci.m_friction = ParticleFriction(l);
      // Bullet multiplies the speed by (1 - damping)^dt. A drag of 0.5 gives a damping of 0.393,
      // and a 0.02 s step keeps 0.607^0.02 = 0.990 of the speed, which is exp(-0.01).
      ci.m_linearDamping = 1 - std::exp(-l.drag);  // speed decays as exp(-drag t)
      ci.m_angularDamping = 1 - std::exp(-l.angularDrag);
      ci.m_linearSleepingThreshold = o.solver.sleepLinear;
      ci.m_angularSleepingThreshold = o.solver.sleepAngular;
      auto body = std::make_unique<btRigidBody>(ci);
      body->setLinearFactor(btVector3(1, 1, 0));
      body->setAngularFactor(btVector3(0, 0, 1));
      if (o.continuous) {
        // A sweep runs when one step moves the body further than its radius: with radius 0.1 and a
        // 0.02 s step, above 5 units per second. The swept sphere is smaller than the body, so a
        // surface it merely touches does not count as a hit.
        body->setCcdMotionThreshold(l.radius);
        body->setCcdSweptSphereRadius(l.radius * 0.8f);
      }
      particles.push_back(std::move(body));
    }
  }
  // Bodies and shapes are declared after the world and so die before it; they are taken out first
  // to leave it no dangling pointers. Particles that were not poured were never added, hence the
  // check.
  ~Impl() {
    for (auto& b : particles)
      if (b->isInWorld()) world->removeRigidBody(b.get());
    for (auto& b : solids) world->removeRigidBody(b.get());
  }
};

RawBulletPour::RawBulletPour(const PourLayout& layout, const RawBulletOptions& options)
    : _impl(std::make_unique<Impl>(layout, options)) {}
RawBulletPour::~RawBulletPour() = default;

void RawBulletPour::Pour(Vector2 p, Vector2 v) {
  if (_impl->out >= int(_impl->particles.size())) return;
  btRigidBody& b = *_impl->particles[size_t(_impl->out++)];
  const btTransform x(btQuaternion::getIdentity(), btVector3(p.x, p.y, 0));
  // The body was built at the origin, and Bullet keeps the interpolated transform separately, so
  // both are moved. This comes before the add, which computes the broadphase bounds from the
  // transform.
  b.setWorldTransform(x);
  b.setInterpolationWorldTransform(x);
  _impl->world->addRigidBody(&b);
  b.setLinearVelocity(btVector3(v.x, v.y, 0));
}

// With zero substeps Bullet takes the whole time as a single step, with no accumulator or
// interpolation, so one call is one step.
void RawBulletPour::Step() { _impl->world->stepSimulation(kStep, 0, kStep); }

void RawBulletPour::Centres(std::vector<Vector3>& out) const {
  out.clear();
  for (int i = 0; i < _impl->out; ++i) {
    const btVector3& o = _impl->particles[size_t(i)]->getWorldTransform().getOrigin();
    out.push_back({o.x(), o.y(), o.z()});
  }
}

int RawBulletPour::Count() const { return _impl->out; }

int RawBulletPour::Awake() {
  // Bodies still waiting to be poured also start out active, so the count has to stop at `out`.
  return int(std::count_if(_impl->particles.begin(), _impl->particles.begin() + _impl->out,
                           [](const auto& b) { return b->isActive(); }));
}

// ---- raw Box2D ---------------------------------------------------------------------------------

struct RawBox2DPour::Impl {
  // The world owns its bodies; `particles` merely borrows them.
  b2World world{b2Vec2(0, kGravity)};
  std::vector<b2Body*> particles;
  int out = 0;

  explicit Impl(const PourLayout& l) {
    auto addBox = [&](const PourBox& b) {
      b2BodyDef def;
      def.position.Set(b.centre.x, b.centre.y);
      def.angle = b.angle * kDeg;
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(b.size.x / 2, b.size.y / 2);
      b2FixtureDef f;
      f.shape = &shape;
      f.friction = SolidFriction(l);
      // Box2D clones the shape, so a local one is enough here, and one circle serves all particles
      // below.
      body->CreateFixture(&f);
    };
    for (const PourBox& b : l.walls) addBox(b);
    addBox(l.line);

    b2CircleShape circle;
    circle.m_radius = l.radius;
    particles.reserve(size_t(l.total));
    for (int i = 0; i < l.total; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.enabled = false;  // out of the world until poured
      def.fixedRotation = false;
      // Box2D divides the speed by 1 + dt * damping, so the drag goes in as a plain rate.
      def.linearDamping = l.drag;
      def.angularDamping = l.angularDrag;
      b2Body* body = world.CreateBody(&def);
      b2FixtureDef f;
      f.shape = &circle;
      // Mass over the circle's area, so that the body gets the layout's mass: mass 1 and radius
      // 0.5 give 1.273. Its inertia is a disc's, m r²/2, against 2/5 m r² for Bullet's sphere.
      f.density = l.mass / (3.14159265f * l.radius * l.radius);
      f.friction = ParticleFriction(l);
      body->CreateFixture(&f);
      particles.push_back(body);
    }
  }
};

RawBox2DPour::RawBox2DPour(const PourLayout& layout) : _impl(std::make_unique<Impl>(layout)) {}
RawBox2DPour::~RawBox2DPour() = default;

void RawBox2DPour::Pour(Vector2 p, Vector2 v) {
  if (_impl->out >= int(_impl->particles.size())) return;
  b2Body& b = *_impl->particles[size_t(_impl->out++)];
  // Enabling creates the broadphase proxies, so the body is placed first.
  b.SetTransform(b2Vec2(p.x, p.y), 0);
  b.SetEnabled(true);
  b.SetLinearVelocity(b2Vec2(v.x, v.y));
}

// Box2D's recommended iterations (8 velocity, 3 position).
void RawBox2DPour::Step() { _impl->world.Step(kStep, 8, 3); }

void RawBox2DPour::Centres(std::vector<Vector3>& out) const {
  out.clear();
  for (int i = 0; i < _impl->out; ++i) {
    const b2Vec2& p = _impl->particles[size_t(i)]->GetPosition();
    out.push_back({p.x, p.y, 0});
  }
}

int RawBox2DPour::Count() const { return _impl->out; }

int RawBox2DPour::Awake() {
  return int(std::count_if(_impl->particles.begin(), _impl->particles.begin() + _impl->out,
                           [](const b2Body* b) { return b->IsAwake(); }));
}

int AwakeBodies(platform::Engine& engine) {
  const platform::detail::World3D* world = platform::detail::World3D::Find(engine);
  if (!world) return 0;
  return int(std::count_if(world->bodies().begin(), world->bodies().end(), [](const auto* b) {
    return b->inWorld && b->tag.motion == platform::detail::Motion::kDynamic && b->body->isActive();
  }));
}

// ---- bare grid ---------------------------------------------------------------------------------

struct GridPour::Impl {
  const PourLayout layout;
  const int iterations;
  const float radius, diameter;
  float x0, y0;       // the grid's lower left corner
  int columns, rows;  // cells of one diameter; particles beyond the grid go to its edge cells
  std::vector<Vector2> p, previous, v;
  std::vector<int> cellStart, order;  // counting sort of the particles by cell

  Impl(const PourLayout& l, int iterations_)
      : layout(l), iterations(iterations_), radius(l.radius), diameter(2 * l.radius) {
    // Four spare cells on each side, plus one for the fraction lost in rounding down. With
    // diameter 0.5 and an inner width of 10.2, that is 20 + 9 = 29 columns, 14.5 wide for the 14.2
    // needed.
    x0 = l.innerLeft - 4 * diameter;
    y0 = l.floorTop - 4 * diameter;
    columns = int((l.innerRight - l.innerLeft) / diameter) + 9;
    rows = int((l.outlet.y + 4 * diameter - y0) / diameter) + 1;
    p.reserve(size_t(l.total));
    previous.reserve(size_t(l.total));
    v.reserve(size_t(l.total));
    order.resize(size_t(l.total));
    cellStart.resize(size_t(columns * rows) + 1);
  }
  int Cell(Vector2 q) const {
    // Clamping preserves neighbourhood: two overlapping particles beyond the edge still land in
    // the same or adjacent cells.
    const int cx = std::clamp(int((q.x - x0) / diameter), 0, columns - 1);
    const int cy = std::clamp(int((q.y - y0) / diameter), 0, rows - 1);
    return cy * columns + cx;
  }
  // Afterwards cell c holds `order` entries from cellStart[c] up to cellStart[c + 1]. With three
  // cells and particles in cells 2, 0, 0, the starts are 0, 2, 2, 3 and the order is 1, 2, 0.
  void Sort() {
    std::fill(cellStart.begin(), cellStart.end(), 0);
    for (const Vector2& q : p) ++cellStart[size_t(Cell(q)) + 1];
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    std::vector<int>& fill = scratch;
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < p.size(); ++i) order[size_t(fill[size_t(Cell(p[i]))]++)] = int(i);
  }
  // Pushes `q` out of the box `b` (the short way out), when inside it by less than its size.
  static void OutOfBox(const PourBox& b, float r, Vector2& q) {
    const float a = b.angle * kDeg, c = std::cos(a), s = std::sin(a);
    const float dx = q.x - b.centre.x, dy = q.y - b.centre.y;
    const float lx = dx * c + dy * s, ly = -dx * s + dy * c;  // in the box's frame
    // Growing the box by the radius reduces the test to a point against a box. For a 4 by 2 box
    // and radius 0.5, a centre at (0.3, 1.2) has depths 2.2 and 0.3, so it moves up by 0.3.
    const float hx = b.size.x / 2 + r, hy = b.size.y / 2 + r;
    const float px = hx - std::fabs(lx), py = hy - std::fabs(ly);
    if (px <= 0 || py <= 0) return;
    float mx = 0, my = 0;
    if (px < py)
      mx = lx < 0 ? -px : px;
    else
      my = ly < 0 ? -py : py;
    q.x += mx * c - my * s;
    q.y += mx * s + my * c;
  }
  void Solve() {
    for (int it = 0; it < iterations; ++it) {
      // Positions move in every pass, so the cells are rebuilt for each one.
      Sort();
      for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
          const int c = cy * columns + cx;
          for (int a = cellStart[size_t(c)]; a < cellStart[size_t(c) + 1]; ++a) {
            const int i = order[size_t(a)];
            // This cell and the four after it (right, and the row above): each pair once.
            for (const auto& [ox, oy] : {std::pair{0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
              const int nx = cx + ox, ny = cy + oy;
              if (nx < 0 || nx >= columns || ny >= rows) continue;
              const int n = ny * columns + nx;
              // Within its own cell a particle starts after itself, which avoids self pairs and
              // repeats.
              for (int b = n == c ? a + 1 : cellStart[size_t(n)]; b < cellStart[size_t(n) + 1]; ++b) {
                const int j = order[size_t(b)];
                const float dx = p[size_t(j)].x - p[size_t(i)].x, dy = p[size_t(j)].y - p[size_t(i)].y;
                const float d2 = dx * dx + dy * dy;
                // Coincident centres give no direction to push in and would divide by zero, so
                // they are left alone.
                if (d2 >= diameter * diameter || d2 <= 1e-12f) continue;
                // Each particle takes half the overlap: diameter 1 and distance 0.8 give 0.125,
                // and 0.8 * 0.125 moves each by 0.1.
                const float d = std::sqrt(d2), push = (diameter - d) / (2 * d);
                p[size_t(i)].x -= dx * push, p[size_t(i)].y -= dy * push;
                p[size_t(j)].x += dx * push, p[size_t(j)].y += dy * push;
              }
            }
          }
        }
      // Boxes come after the pairs, to correct particles that pair pushes drove into them.
      for (Vector2& q : p) {
        for (const PourBox& b : layout.walls) OutOfBox(b, radius, q);
        OutOfBox(layout.line, radius, q);
      }
    }
  }
  std::vector<int> scratch;
};

GridPour::GridPour(const PourLayout& layout, int iterations)
    : _impl(std::make_unique<Impl>(layout, iterations)) {
  // Reserved up front so that sorting does not allocate during a timed step.
  _impl->scratch.reserve(_impl->cellStart.size());
}
GridPour::~GridPour() = default;

void GridPour::Pour(Vector2 p, Vector2 v) {
  // The cap also protects `order`, which has exactly `total` entries.
  if (int(_impl->p.size()) >= _impl->layout.total) return;
  _impl->p.push_back(p);
  _impl->previous.push_back(p);
  _impl->v.push_back(v);
}

void GridPour::Step() {
  Impl& m = *_impl;
  const float damping = std::exp(-m.layout.drag * kStep);
  for (size_t i = 0; i < m.p.size(); ++i) {
    m.v[i].y += kGravity * kStep;
    m.v[i] = m.v[i] * damping;
    m.previous[i] = m.p[i];
    m.p[i] = m.p[i] + m.v[i] * kStep;
  }
  m.Solve();
  // Velocity is taken from the distance really covered, so contacts need no impulses: a particle
  // falling at 1 that the floor pushes back to its old height ends with zero vertical speed.
  for (size_t i = 0; i < m.p.size(); ++i) m.v[i] = (m.p[i] - m.previous[i]) * (1 / kStep);
}

void GridPour::Centres(std::vector<Vector3>& out) const {
  out.clear();
  for (const Vector2& q : _impl->p) out.push_back({q.x, q.y, 0});
}

int GridPour::Count() const { return int(_impl->p.size()); }

ComparedPours RunCompared(PourWorld& subject, const PourRun& run, const PourLayout& layout) {
  RawBulletPour bullet(layout, {});
  RawBox2DPour box2d(layout);
  const PourEntry entries[] = {{&subject, run}, {&bullet, {}}, {&box2d, {}}};
  // The indices below follow the order of `entries`; `run` applies to the subject, the raw worlds
  // use defaults.
  const std::vector<PourReport> r = RunPours(entries, layout);
  return {r[0], r[1], r[2]};
}

void Ratios(benchmark::State& state, const ComparedPours& r) {
  // Above 1 the subject is slower: 3 ms against 2 ms gives 1.5. Samples are paired by index, so
  // `raw` needs at least as many as the subject, taken at the same particle counts.
  auto ratios = [&](const PourReport& raw, const std::string& name) {
    const double mean = r.subject.totalMs / r.subject.steps, rawMean = raw.totalMs / raw.steps;
    state.counters["x_" + name] = mean / rawMean;
    for (size_t i = 0; i < r.subject.at.size(); ++i)
      state.counters["x_" + name + "_pour_" + std::to_string(r.subject.at[i].particles)] =
          r.subject.at[i].medianMs / raw.at[i].medianMs;
  };
  ratios(r.bullet, "bullet");
  ratios(r.box2d, "box2d");
}

}  // namespace slbench
