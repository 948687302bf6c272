// Spawn/return cycles through the object pools, after the pools are warm.
//
//   BM_TemplatePoolCycle   ObjectPoolManager: a particle (collider and body, from the template
//                          "Liquid/Drop") spawned by path and returned, one per iteration, while
//                          `range(0)` others stay in use
//   BM_TemplatePoolBurst   30 particles spawned, then all 30 returned (an outlet's second of
//                          pouring, then the clean-up)
//   BM_TemplatePoolDelayedReturn  a particle spawned with a return due at once, and the engine
//                          frame whose timer pass returns it
//   BM_ClassPoolCycle      ClassObjectPool<T>: one object taken and given back
//   BM_ClassPoolManagerCycle  the same through ClassObjectPoolManager (a look-up by type)

#include "bench/framework/bench_assets.h"
#include "bench/support/counted.h"
#include "framework/core/class_object_pool.h"
#include "framework/pool/object_label.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/register_components.h"
#include "platform/physics/register.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace OrvoFramework;
using platform::Quaternion;
using platform::Transform;

namespace {

constexpr const char* kDrop = "Liquid/Drop";

struct Pools {
  platform::Engine engine;
  std::vector<Transform*> inUse;

  Pools() : engine(Config()) {}
  static platform::EngineConfig Config() {
    platform::RegisterPhysicsComponents();
    RegisterFrameworkComponents();
    return {.assetsDir = slbench::BenchAssets()};
  }
  ObjectPoolManager& manager() { return *ObjectPoolManager::OrvoInstance(); }
  Transform* Spawn(float x) { return manager().Spawn(kDrop, {x, 1, 0}, Quaternion::Identity()); }
  // `count` spawned and returned once, so that the pool holds that many idle objects.
  void Warm(int count) {
    for (int i = 0; i < count; ++i) inUse.push_back(Spawn(float(i)));
    for (Transform* t : inUse) manager().DeSpawn(t->sceneObject());
    inUse.clear();
  }
};

void BM_TemplatePoolCycle(benchmark::State& state) {
  Pools pools;
  const int held = int(state.range(0));
  pools.Warm(held + 1);
  for (int i = 0; i < held; ++i) pools.inUse.push_back(pools.Spawn(float(i)));
  slbench::CountAllocations(state, "allocs/cycle", [&] {
    Transform* t = pools.Spawn(0.5f);
    pools.manager().DeSpawn(t->sceneObject());
  });
  state.counters["in use"] = double(held);
}
BENCHMARK(BM_TemplatePoolCycle)->Arg(0)->Arg(300);

void BM_TemplatePoolBurst(benchmark::State& state) {
  constexpr int kBurst = 30;
  Pools pools;
  pools.Warm(kBurst);
  pools.inUse.reserve(kBurst);
  slbench::CountAllocations(state, "allocs/burst", [&] {
    for (int i = 0; i < kBurst; ++i) pools.inUse.push_back(pools.Spawn(0.1f * float(i)));
    for (Transform* t : pools.inUse) pools.manager().DeSpawn(t->sceneObject());
    pools.inUse.clear();
  });
  state.counters["objects"] = kBurst;
}
BENCHMARK(BM_TemplatePoolBurst);

// The liquid's way: each particle is spawned with a delayed return (a timer owned by its label)
// and the timer pass of the next frame brings it back.
void BM_TemplatePoolDelayedReturn(benchmark::State& state) {
  Pools pools;
  pools.Warm(1);
  ObjectPool* pool = nullptr;
  slbench::CountAllocations(state, "allocs/cycle", [&] {
    Transform* t = pools.manager().Spawn(kDrop, {0, 1, 0}, Quaternion::Identity(), 0.0f);
    pool = t->sceneObject().GetComponent<ObjectLabel>()->belongObjectPool.Get();
    pools.engine.Frame(0.02f);
  });
  if (!pool || pool->GetSpawningCount() != 0) state.SkipWithError("a particle did not come back");
}
BENCHMARK(BM_TemplatePoolDelayedReturn);

struct Record {
  float values[8] = {};
};

void BM_ClassPoolCycle(benchmark::State& state) {
  ClassObjectPool<Record> pool(20);
  slbench::CountAllocations(state, "allocs/cycle", [&] {
    std::unique_ptr<Record> r = pool.Spawn(true);
    benchmark::DoNotOptimize(r.get());
    pool.DeSpawn(std::move(r));
  });
}
BENCHMARK(BM_ClassPoolCycle);

void BM_ClassPoolManagerCycle(benchmark::State& state) {
  SingletonRegistry::ResetAll();
  ClassObjectPoolManager& pools = *ClassObjectPoolManager::OrvoInstance();
  pools.GiveBackClassObjectTomPool(pools.GetClassObjectFromPool<Record>());
  slbench::CountAllocations(state, "allocs/cycle", [&] {
    std::unique_ptr<Record> r = pools.GetClassObjectFromPool<Record>();
    benchmark::DoNotOptimize(r.get());
    pools.GiveBackClassObjectTomPool(std::move(r));
  });
}
BENCHMARK(BM_ClassPoolManagerCycle);

}  // namespace
