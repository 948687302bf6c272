// "pour": an outlet pouring straight down onto a drawn line and into a box of walls until 1300
// particles are out (see support/pour_scene.h), in raw Bullet, in raw Box2D and through
// platform/physics, each one whole run per benchmark.
//
//   BM_PourRawBullet/10    Bullet's default solver (10 iterations), the platform's broad phase,
//                          sleeping and continuous collision
//   BM_PourRawBullet/30    the same with 30 iterations
//   BM_PourRawBulletTuned  the platform's solver settings (detail/solver_settings.h) in raw Bullet
//   BM_PourRawBox2D        circles of the same radius in Box2D (8 velocity, 3 position iterations)
//   BM_PourPlatform        rigid bodies and sphere colliders made like the particle template,
//                          taken from a pool of inactive objects; stepped in lockstep with the
//                          tuned raw Bullet and the raw Box2D pour, whose costs it reports as
//                          ratios (x_bullet, x_box2d, and per count x_bullet_<n>, x_box2d_<n>)
//
// The argument "r" is the particle radius in hundredths: 10 (0.1) and 6 (the template's 0.06).
// Counters: <n>_med_ms / <n>_p99_ms per step at n = 200, 600, 1300 particles, allocs/step while
// pouring, nn/diam (median nearest-neighbour distance / diameter, after settling) and through
// (particles that got through a wall or the line).

#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace platform;
using namespace slbench;

namespace {

constexpr float kStep = 0.02f;

float Radius(const benchmark::State& state) { return float(state.range(0)) / 100; }

// The scene through platform/physics: boxes as static colliders, particles as pooled objects
// with a body, a solid sphere and a (switched off) trigger sphere like "Liquid/WaterBall".
class PlatformPour final : public PourWorld {
 public:
  explicit PlatformPour(const PourLayout& l) {
    // The platform averages the two colliders' frictions.
    const float solidFriction = 2 * l.wallFriction - l.particleFriction;
    auto box = [&](const PourBox& b) {
      SceneObject& o = _engine.CreateObject("Wall");
      o.transform().SetPosition({b.centre.x, b.centre.y, b.z});
      o.transform().SetEulerAngles({0, 0, b.angle});
      auto& c = o.AddComponent<BoxCollider>();
      c.SetSize({b.size.x, b.size.y, b.depth});
      c.SetFriction(solidFriction);
    };
    for (const PourBox& b : l.walls) box(b);
    box(l.line);
    _pool.reserve(size_t(l.total));
    for (int i = 0; i < l.total; ++i) {
      SceneObject& p = _engine.CreateObject("WaterBall");
      auto& rb = p.AddComponent<Rigidbody>();
      rb.SetMass(l.mass);
      rb.SetDrag(l.drag);
      rb.SetAngularDrag(l.angularDrag);
      rb.SetCollisionDetection(CollisionDetection::kContinuous);
      auto& solid = p.AddComponent<SphereCollider>();
      solid.SetRadius(l.radius);
      solid.SetFriction(l.particleFriction);
      auto& trigger = p.AddComponent<SphereCollider>();
      trigger.SetIsTrigger(true);
      trigger.SetRadius(l.radius * 5 / 3);
      trigger.SetEnabled(false);  // a droplet's trigger is off
      p.SetActive(false);
      _pool.push_back(&p);
    }
    _engine.Frame(kStep);  // the walls join the world
  }
  void Pour(Vector2 p, Vector2 v) override {
    if (_out >= _pool.size()) return;
    SceneObject& o = *_pool[_out++];
    o.transform().SetPosition({p.x, p.y, 0});
    o.SetActive(true);
    o.GetComponent<Rigidbody>()->SetVelocity({v.x, v.y, 0});
  }
  void Step() override { _engine.Frame(kStep); }
  void Centres(std::vector<Vector3>& out) const override {
    out.clear();
    for (size_t i = 0; i < _out; ++i) out.push_back(_pool[i]->transform().position());
  }
  int Count() const override { return int(_out); }

 private:
  Engine _engine;
  std::vector<SceneObject*> _pool;
  size_t _out = 0;
};

void BM_PourRawBullet(benchmark::State& state) {
  const PourLayout layout = PourLayout::Make(Radius(state));
  RawBulletOptions o;
  o.solver = platform::detail::kBulletDefaults;
  o.keptSpherePairs = false;  // Bullet as it comes
  o.solver.iterations = int(state.range(1));
  o.solver.sleepLinear = platform::detail::kSolverSettings.sleepLinear;
  o.solver.sleepAngular = platform::detail::kSolverSettings.sleepAngular;
  for (auto _ : state) {
    RawBulletPour world(layout, o);
    Report(state, RunPour(world, layout));
  }
}
BENCHMARK(BM_PourRawBullet)
    ->ArgNames({"r", "iterations"})
    ->Args({10, 10})
    ->Args({10, 30})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_PourRawBulletTuned(benchmark::State& state) {
  const PourLayout layout = PourLayout::Make(Radius(state));
  for (auto _ : state) {
    RawBulletPour world(layout, {});
    Report(state, RunPour(world, layout));
  }
}
BENCHMARK(BM_PourRawBulletTuned)->ArgName("r")->Arg(10)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PourRawBox2D(benchmark::State& state) {
  const PourLayout layout = PourLayout::Make(Radius(state));
  for (auto _ : state) {
    RawBox2DPour world(layout);
    Report(state, RunPour(world, layout));
  }
}
BENCHMARK(BM_PourRawBox2D)->ArgName("r")->Arg(10)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PourPlatform(benchmark::State& state) {
  const PourLayout layout = PourLayout::Make(Radius(state));
  for (auto _ : state) {
    PlatformPour world(layout);
    const ComparedPours r = RunCompared(world, {}, layout);
    Report(state, r.subject);
    Ratios(state, r);
  }
}
BENCHMARK(BM_PourPlatform)->ArgName("r")->Arg(10)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

// A settled pile of n, then a stream onto it (support/pour_scene.h, RunSettled), in lockstep:
// raw Bullet with 30 iterations (the fewest that hold the pile), raw Bullet with the platform's
// settings, raw Box2D, platform/physics and the bare grid solver (support/raw_worlds.h). The box grows with n
// (sqrt(n / 1300) wider and deeper) and so does every pool. Counters prefixed bullet30_, bullet_, box2d_,
// platform_, grid_; x_box2d, x_bullet30 and x_grid are the platform's median step over theirs.
void BM_Settled(benchmark::State& state) {
  const float radius = Radius(state);
  SettledRun run;
  run.n = int(state.range(1));
  PourLayout layout = PourLayout::Make(radius, std::sqrt(float(run.n) / 1300));
  layout.perEmission = 3;  // the game's outlet: 3 a frame
  layout.emitEvery = 1;
  layout.total = SettledTotal(layout, run);
  RawBulletOptions thirty;  // Bullet's own sphere pairs, with the iterations that hold the pile
  thirty.solver.iterations = 30;
  thirty.keptSpherePairs = false;
  for (auto _ : state) {
    RawBulletPour bullet30(layout, thirty), bullet(layout, {});
    RawBox2DPour box2d(layout);
    PlatformPour platform(layout);
    GridPour grid(layout);
    PourWorld* const worlds[] = {&bullet30, &bullet, &box2d, &platform, &grid};
    const std::vector<SettledReport> r = RunSettled(worlds, layout, run);
    Report(state, r[0], "bullet30_");
    Report(state, r[1], "bullet_");
    Report(state, r[2], "box2d_");
    Report(state, r[3], "platform_");
    Report(state, r[4], "grid_");
    state.counters["x_box2d"] = r[3].stream.medianMs / r[2].stream.medianMs;
    state.counters["x_bullet30"] = r[3].stream.medianMs / r[0].stream.medianMs;
    state.counters["x_grid"] = r[3].stream.medianMs / r[4].stream.medianMs;
  }
}
BENCHMARK(BM_Settled)
    ->ArgNames({"r", "n"})
    ->ArgsProduct({{6, 10}, {650, 1300, 2600, 5200}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
