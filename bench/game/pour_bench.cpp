// "pour" through the game: a WaterOutlet pours "Liquid/WaterBall" particles from the pool
// straight down onto a drawn line ("Line" layer, committed at z = -0.5) and into a box of walls
// whose floor is a full Cup, until 1300 particles are out; nothing is absorbed. Each step is a
// whole game frame (engine frame: game components, pool, timers, physics and its callbacks; no
// rendering). The same layout (support/pour_scene.h, the template's radius 0.06) is stepped in
// raw Bullet with the platform's solver settings and in raw Box2D in the same benchmark.
//
// The three are stepped in lockstep (support/pour_scene.h, RunPours). Counters: the game's
// <n>_med_ms / <n>_p99_ms at 200, 600 and 1300 particles out, allocs/step while pouring, nn/diam
// and through for its droplets; the same for the raw pours prefixed bullet_ and box2d_;
// x_bullet_<n> and x_box2d_<n>, the game's median frame over the raw median step at the same
// count; x_bullet and x_box2d, mean over mean.
//
// The outlet pours every frame (generateInter 0.02: 150 particles a second) so that 1300 are out
// well before the pool's automatic return after 30 s; at the game's 0.1 s no more than 900 are.
// The pool holds 1300 idle particles before the pour (AddPoolObjectNumberTo at level load), so
// the pour takes them instead of building each one from its template.
// With close:0 the outlet stays open: from 1300 on the pool hands out its oldest particle again
// (its cap), so the 1300 window and the settling measure a steady pour at the cap, against raw
// pours that have stopped. With close:1 it stops emitting at 1300, as the raw pours stop.

#include "bench/game/game_pour_scene.h"
#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"
#include "framework/pool/object_pool_manager.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace platform;
using namespace slbench;

namespace {

constexpr float kFrame = 0.02f;
constexpr float kRadius = 0.06f;  // the template's solid sphere

EngineConfig Config() {
  EngineConfig config;
  config.assetsDir = SODALINE_ASSETS_DIR;
  return config;
}

// `closeAtTotal`: the outlet stops emitting once `l.total` are out, as the raw pours stop, so that
// the 1300 window and the settling compare like with like.
class GamePour final : public OutletPour {
 public:
  GamePour(const PourLayout& l, bool closeAtTotal) : OutletPour(Config(), l, kFrame, closeAtTotal) {
    _engine.Frame(kFrame);  // everything starts
    // The particles made at level load, as a pool reserves its capacity: the pour takes idle
    // objects instead of building each from its template.
    OrvoFramework::ObjectPoolManager::OrvoInstance()->AddPoolObjectNumberTo(WaterBall::kTemplatePath,
                                                                            l.total);
    ResizeDroplets(_engine, kRadius, l.radius);
    _cup->number = float(_cup->maxNumber);  // full: nothing is absorbed
    _outlet->Open();
  }
};

void BM_PourGame(benchmark::State& state) {
  // The raw pours put out what the outlet does: 3 particles every frame (side by side: solid
  // from the start, they cannot start inside one another as the outlet's ghosts do), so that at
  // each count the raw worlds are as far into the pour as the game's.
  PourLayout layout = PourLayout::Make(float(state.range(1)) / 100);
  layout.perEmission = WaterOutlet::kParticlesPerEmission;
  layout.emitEvery = 1;
  for (auto _ : state) {
    GamePour world(layout, state.range(0) != 0);
    const ComparedPours r = RunCompared(world, {.pour = false}, layout);
    Report(state, r.subject);
    Ratios(state, r);
    Report(state, r.bullet, "bullet_");
    Report(state, r.box2d, "box2d_");
  }
}
// close:0 pours on at the pool's cap (the game's outlet stays open); close:1 stops emitting at 1300.
// r: the particle radius in hundredths, 6 (the template's) or 10 (droplets resized, the layout
// and the raw pours at 0.1).
BENCHMARK(BM_PourGame)
    ->ArgNames({"close", "r"})
    ->Args({0, 6})
    ->Args({1, 6})
    ->Args({1, 10})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
