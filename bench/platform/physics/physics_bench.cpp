// The dispenser's heaviest physics: up to ~1300 small particles in the world at once, falling
// onto a few boxes, while the pool takes some out and puts them back every step.
//
//   BM_ParticlesFalling   2 s after 1300 particles appear above a box of walls (the first
//                         step, which brings them all into the world, is not timed)
//   BM_ParticlesPiled     2 s of the pile they make, after 6 s of settling
//   BM_ParticleChurn      a falling step while 6 particles leave the world and 6 come back
//                         (an outlet pours 30 a second and the cup or the clean-up returns as
//                         many: 6 a step is a few times that)
//   BM_FrameCheck         the check a recording (--record) or a replay takes after every frame,
//                         over the falling particles: to be read beside a step of them

#include "bench/support/alloc_count.h"
#include "platform/app/replay.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

constexpr int kParticles = 1300;
constexpr float kRadius = 0.05f;
constexpr float kStep = 0.02f;
constexpr int kChurn = 6;

struct Scene {
  Engine engine;
  std::vector<SceneObject*> particles;

  Scene() {
    auto box = [&](Vector3 position, Vector3 size, float angle) {
      SceneObject& o = engine.CreateObject("Box");
      o.transform().SetPosition(position);
      o.transform().SetEulerAngles({0, 0, angle});
      o.AddComponent<BoxCollider>().SetSize(size);
    };
    box({0, 0, 0}, {4, 0.2f, 1}, 0);      // floor
    box({-2, 1.5f, 0}, {0.2f, 3, 1}, 0);  // walls
    box({2, 1.5f, 0}, {0.2f, 3, 1}, 0);
    box({0.5f, 4, 0}, {2, 0.1f, 1}, -20);  // a guide line across the stream
    particles.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) {
      SceneObject& p = engine.CreateObject("Particle");
      p.transform().SetPosition({-1.5f + 0.12f * float(i % 26), 5 + 0.12f * float(i / 26), 0});
      p.AddComponent<Rigidbody>().SetDrag(0.5f);
      p.AddComponent<SphereCollider>().SetRadius(kRadius);
      particles.push_back(&p);
    }
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
};

// Runs the timed loop and reports the allocations made per step in it.
template <class Body>
void Timed(benchmark::State& state, Body body) {
  const long before = slbench::AllocationCount();
  long steps = 0;
  for (auto _ : state) {
    body();
    ++steps;
  }
  state.counters["particles"] = kParticles;
  state.counters["allocs/step"] = steps ? double(slbench::AllocationCount() - before) / double(steps) : 0;
}

void BM_ParticlesFalling(benchmark::State& state) {
  Scene scene;
  scene.Step();
  Timed(state, [&] { scene.Step(); });
}
BENCHMARK(BM_ParticlesFalling)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ParticlesPiled(benchmark::State& state) {
  Scene scene;
  scene.Step(300);
  Timed(state, [&] { scene.Step(); });
}
BENCHMARK(BM_ParticlesPiled)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ParticleChurn(benchmark::State& state) {
  Scene scene;
  scene.Step();
  size_t next = 0;
  Timed(state, [&] {
    for (int i = 0; i < kChurn; ++i) {
      SceneObject& p = *scene.particles[(next + size_t(i)) % kParticles];
      p.SetActive(false);
      p.transform().SetPosition({-1.5f + 0.5f * float(i), 7, 0});
      p.SetActive(true);
      p.GetComponent<Rigidbody>()->SetVelocity({0, -4, 0});
    }
    next += kChurn;
    scene.Step();
  });
}
BENCHMARK(BM_ParticleChurn)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_FrameCheck(benchmark::State& state) {
  Scene scene;
  scene.Step(10);
  std::vector<BodyMotion> scratch;
  uint32_t check = 0;
  Timed(state, [&] {
    check ^= app::FrameCheck(scene.engine.clock(), scene.engine.input(), scratch);
    benchmark::DoNotOptimize(check);
  });
}
BENCHMARK(BM_FrameCheck)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
