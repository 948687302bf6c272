// "settled": how the cost grows with the pile. A pile of n made by rows of particles dropped
// across the box (untimed), 250 steps of rest (untimed), then 100 timed steps while a stream of 3
// a step arrives over the line (support/pour_scene.h, RunSettled). The box grows with n
// (sqrt(n / 1300) wider and deeper, the line and the outlet with it).
//
// Six worlds in lockstep, the anchors and the game:
//   bullet30_  raw Bullet, 30 iterations, Bullet's own sphere pairs
//   bullet_    raw Bullet with the platform's solver settings
//   box2d_     raw Box2D
//   platform_  platform/physics (support/platform_pour.h)
//   grid_      the bare grid solver (support/raw_worlds.h)
//   game_      the game's frame: a WaterOutlet, the "Liquid/WaterBall" pool filled at level load as
//              the game fills it (FillPool), with its cap raised here to the pile and the stream,
//              and a Cup that absorbs. Before the pile the cup takes droplets until it is full (as
//              in a level, the pile grows on a full cup); the pile's rows are droplets; the timed
//              stream is the outlet's own (3 every frame). A step is a whole engine frame (game
//              components, pool, timers, physics and callbacks, no rendering).
// x_box2d, x_bullet30, x_grid: the platform's median step over theirs; game_x_box2d,
// game_x_bullet30, game_x_platform, game_x_grid: the game's median frame over theirs.

#include "bench/game/game_pour_scene.h"
#include "bench/support/platform_pour.h"
#include "bench/support/pour_scene.h"
#include "bench/support/raw_worlds.h"
#include "framework/pool/object_pool.h"
#include "framework/pool/object_pool_manager.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

using namespace platform;
using namespace slbench;

namespace {

constexpr float kFrame = 0.02f;
constexpr float kTemplateRadius = 0.06f;  // "Liquid/WaterBall"'s solid sphere
constexpr int kCupFillLimit = 5000;       // frames; a cup not full by then is reported

EngineConfig Config() {
  EngineConfig config;
  config.assetsDir = SODALINE_ASSETS_DIR;
  return config;
}

void SetLayerRecursively(SceneObject& o, int layer) {
  o.SetLayer(layer);
  for (size_t i = 0; i < o.childCount(); ++i) SetLayerRecursively(o.GetChild(i), layer);
}

class GameSettled final : public PourWorld {
 public:
  // `cap`: the pool's most particles in use at once (the game's is 1300).
  GameSettled(const PourLayout& l, int cap) {
    // The outlet pours every frame, as in game/pour_bench.cpp.
    const GamePourScene scene = BuildGamePourScene(_engine, l, kFrame);
    _cup = scene.cup;
    _outlet = scene.outlet;
    _engine.Frame(kFrame);  // everything starts; the cup is empty

    // The level load's fill of the pool, with the cap raised to what this run has out at once.
    auto* pools = OrvoFramework::ObjectPoolManager::OrvoInstance();
    pools->FillPool(WaterBall::kTemplatePath);
    std::vector<OrvoFramework::ObjectPool*> found;
    _engine.FindObjectsOfType(found, true);
    for (OrvoFramework::ObjectPool* p : found)
      if (p->objectPoolLabel().Path == std::string_view(WaterBall::kTemplatePath)) p->maxQuantity = cap;
    pools->FillPool(WaterBall::kTemplatePath);
    ResizeDroplets(_engine, kTemplateRadius, l.radius);
    FillCup(l);
  }

  // A droplet of the pile, out of the game's pool into its outlet's list, as the outlet pours one,
  // past its ghost's fall (the rows start inside the box, where a ghost would fall through the
  // pile to the floor).
  void Pour(Vector2 p, Vector2 v) override {
    if (_streaming) return;  // the outlet pours
    Transform* spawned = OrvoFramework::ObjectPoolManager::OrvoInstance()->Spawn(
        WaterBall::kTemplatePath, {p.x, p.y, 0}, Quaternion::Identity(), WaterOutlet::kParticleLifetime);
    WaterBall* ball = spawned ? spawned->sceneObject().GetComponent<WaterBall>() : nullptr;
    if (!ball) return;
    _outlet->currentShowWaterNumber += 1;
    ball->WaterOutlet = _outlet;
    SetLayerRecursively(ball->sceneObject(), _outlet->layer);
    _outlet->currentShowWaterList.emplace_back(ball);
    ball->_Trigger->SetEnabled(false);
    ball->_rigidbody->SetUseGravity(true);
    ball->_collider->SetEnabled(true);
    ball->_rigidbody->SetVelocity({v.x, v.y, 0});
  }
  void StreamStarts() override {
    _streaming = true;
    _outlet->Open();
  }
  void Step() override { _engine.Frame(kFrame); }
  void Centres(std::vector<Vector3>& out) const override { DropletCentres(*_outlet, out); }
  int Count() const override { return _outlet->currentShowWaterNumber; }
  int Awake() override { return AwakeBodies(_engine); }

  int absorbed() const { return _cup->absorbedNumber(); }
  bool cupFull() const { return _cup->IsFull(); }

 private:
  // Rows of droplets onto the empty cup, each row no more than the cup still takes, until it is
  // full. A droplet still out then (the cup's float sum short of a whole droplet) stays and joins
  // the pile: game_before_pile counts them.
  void FillCup(const PourLayout& l) {
    const float spacing = 2.2f * l.radius;
    const int perRow = std::max(1, int((l.innerRight - l.innerLeft - 2 * spacing) / spacing));
    const float y = l.wallTop - 2 * spacing;
    for (int frame = 0; frame < kCupFillLimit && !_cup->IsFull(); ++frame) {
      if (frame % 4 == 0) {
        const int wanted =
            int(std::ceil((float(_cup->maxNumber) - _cup->number) / WaterBall::kAmount)) - Count();
        for (int i = 0; i < std::min(perRow, wanted); ++i)
          Pour({l.innerLeft + spacing * float(i + 1), y}, l.pourVelocity);
      }
      _engine.Frame(kFrame);
    }
  }

  KeyValueStore _store;  // in memory: the haptics switch
  Engine _engine{Config()};
  Cup* _cup = nullptr;
  WaterOutlet* _outlet = nullptr;
  bool _streaming = false;
};

float Radius(const benchmark::State& state) { return float(state.range(0)) / 100; }

void BM_Settled(benchmark::State& state) {
  const float radius = Radius(state);
  SettledRun run;
  run.n = int(state.range(1));
  PourLayout layout = PourLayout::Make(radius, std::sqrt(float(run.n) / 1300));
  layout.perEmission = WaterOutlet::kParticlesPerEmission;  // the game's outlet: 3 a frame
  layout.emitEvery = 1;
  layout.total = SettledTotal(layout, run);
  RawBulletOptions thirty;  // Bullet's own sphere pairs, with the iterations that hold the pile
  thirty.solver.iterations = 30;
  thirty.keptSphereContacts = false;
  for (auto _ : state) {
    RawBulletPour bullet30(layout, thirty), bullet(layout, {});
    RawBox2DPour box2d(layout);
    PlatformPour platform(layout);
    GridPour grid(layout);
    GameSettled game(layout, layout.total + 100);
    state.counters["game_cup_absorbed"] = game.absorbed();
    state.counters["game_cup_full"] = game.cupFull() ? 1 : 0;
    state.counters["game_before_pile"] = game.Count();
    PourWorld* const worlds[] = {&bullet30, &bullet, &box2d, &platform, &grid, &game};
    const std::vector<SettledReport> r = RunSettled(worlds, layout, run);
    Report(state, r[0], "bullet30_");
    Report(state, r[1], "bullet_");
    Report(state, r[2], "box2d_");
    Report(state, r[3], "platform_");
    Report(state, r[4], "grid_");
    Report(state, r[5], "game_");
    state.counters["x_box2d"] = r[3].stream.medianMs / r[2].stream.medianMs;
    state.counters["x_bullet30"] = r[3].stream.medianMs / r[0].stream.medianMs;
    state.counters["x_grid"] = r[3].stream.medianMs / r[4].stream.medianMs;
    state.counters["game_x_box2d"] = r[5].stream.medianMs / r[2].stream.medianMs;
    state.counters["game_x_bullet30"] = r[5].stream.medianMs / r[0].stream.medianMs;
    state.counters["game_x_platform"] = r[5].stream.medianMs / r[3].stream.medianMs;
    state.counters["game_x_grid"] = r[5].stream.medianMs / r[4].stream.medianMs;
  }
}
BENCHMARK(BM_Settled)
    ->ArgNames({"r", "n"})
    ->ArgsProduct({{6, 10}, {650, 1300, 2600, 5200}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
