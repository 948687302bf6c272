// "liquid step": the game's pour as the game runs it, against the raw Box2D step of the same
// layout, to price the 3D world's step for the liquid.
//
// The game path: a WaterOutlet pours "Liquid/WaterBall" particles from the pool as it fills it in
// the game (on demand, nothing made ahead at level load) onto a drawn line ("Line" layer,
// committed at z = -0.5) and into a box of walls whose floor is a Cup that absorbs: the first
// 1000 droplets that reach it go back to the pool (capacity 100, 0.1 a droplet), then it is full
// and the pile grows on it. The outlet emits every frame (generateInter 0.02, as in
// game/pour_bench.cpp, so that 1300 are out before the pool's 30 s return) and stops once 1300
// are out. Each step is a whole engine frame without rendering (game components, pool, timers,
// physics and callbacks).
//
// The argument "r" is the particles' radius in hundredths: the template's solid sphere is scaled
// to it (in a copy of the assets folder, its trigger and sprite in proportion), and the layout
// (support/pour_scene.h) is drawn for it. Raw Box2D at r 0.1 is the anchor: Box2D's fixed
// broad-phase margin (0.1 units) costs it more at 0.06 than the particles' size explains.
//
//   BM_LiquidStep/r:N      the game, raw Bullet (the platform's solver settings, with Bullet's
//                          own sphere pairs) and raw Box2D stepped in lockstep
//                          (support/pour_scene.h, RunPours); counters as in
//                          game/pour_bench.cpp: the game's <n>_med_ms / <n>_p99_ms, allocs/step,
//                          nn/diam, through; bullet_ and box2d_ the same for the raw pours;
//                          x_box2d_<n> / x_bullet_<n>, the game's median frame over the raw
//                          median step at n particles out, x_box2d / x_bullet mean over mean.
//                          The raw pours absorb nothing: they reach each count sooner than the
//                          game and are done when its cup is full, so the windows at a count
//                          are not stepped at the same time; compare runs of one build with
//                          another in turn, on one core.
//   BM_LiquidGameOnly/r:N  the game's pour alone, for a profiler

#include "bench/game/game_liquid.h"
#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"

#include <benchmark/benchmark.h>

using namespace slbench;

namespace {

float Radius(const benchmark::State& state) { return float(state.range(0)) / 100; }

void BM_LiquidStep(benchmark::State& state) {
  const PourLayout layout = LiquidLayout(Radius(state));
  const ScaledAssets assets(layout.radius);
  for (auto _ : state) {
    GameLiquid world(layout, assets);
    const ComparedPours r = RunCompared(world, {.pour = false}, layout);
    Report(state, r.subject);
    Ratios(state, r);
    Report(state, r.bullet, "bullet_");
    Report(state, r.box2d, "box2d_");
  }
}
BENCHMARK(BM_LiquidStep)->ArgName("r")->Arg(10)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LiquidGameOnly(benchmark::State& state) {
  const PourLayout layout = LiquidLayout(Radius(state));
  const ScaledAssets assets(layout.radius);
  for (auto _ : state) {
    GameLiquid world(layout, assets);
    Report(state, RunPour(world, layout, {.pour = false}));
  }
}
BENCHMARK(BM_LiquidGameOnly)->ArgName("r")->Arg(10)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
