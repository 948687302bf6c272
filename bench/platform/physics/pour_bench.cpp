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

#include "bench/support/platform_pour.h"
#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"

#include <benchmark/benchmark.h>

using namespace platform;
using namespace slbench;

namespace {

float Radius(const benchmark::State& state) { return float(state.range(0)) / 100; }

void BM_PourRawBullet(benchmark::State& state) {
  const PourLayout layout = PourLayout::Make(Radius(state));
  RawBulletOptions o;
  o.solver = platform::detail::kBulletDefaults;
  o.keptSphereContacts = false;  // Bullet as it comes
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

}  // namespace
