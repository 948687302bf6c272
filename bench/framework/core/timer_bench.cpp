// One timer pass over 1000 running timers: half on the game clock, half on the real clock, all
// repeating, with runs of 0.1 s to 2 s (so a few complete in every pass) and one in four
// reporting its progress on every pass. A pass is one engine frame of 20 ms; the empty scene
// holds only the framework's managers.
//
//   BM_TimerPass         the 1000 timers at time scale 1
//   BM_TimerPassStopped  the same with the game clock stopped (time scale 0): game-clock timers
//                        stand still, real-clock ones go on

#include "bench/support/counted.h"
#include "framework/core/timer_manager.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

#include <benchmark/benchmark.h>

using namespace OrvoFramework;

namespace {

constexpr int kTimers = 1000;
constexpr float kStep = 0.02f;

struct Timers {
  platform::Engine engine;
  long completions = 0;
  long updates = 0;

  Timers() {
    TimerManager& timers = *TimerManager::OrvoInstance();
    for (int i = 0; i < kTimers; ++i) {
      OrvoTimer& t = timers.RegisterTimer(0.1f + 0.04f * float(i % 48), [this] { ++completions; });
      t.SetLoops().SetUseRealTime(i % 2 == 1);
      if (i % 4 == 0) t.OnUpdate([this](float) { ++updates; });
    }
    for (int i = 0; i < 150; ++i) engine.Frame(kStep);  // every timer has completed a run
  }
};

void Run(benchmark::State& state, Timers& timers) {
  const long completions = timers.completions;
  long passes = 0;
  slbench::CountAllocations(state, "allocs/pass", [&] {
    timers.engine.Frame(kStep);
    ++passes;
  });
  state.counters["timers"] = kTimers;
  state.counters["completions/pass"] = passes ? double(timers.completions - completions) / double(passes) : 0;
}

void BM_TimerPass(benchmark::State& state) {
  Timers timers;
  Run(state, timers);
}
BENCHMARK(BM_TimerPass);

void BM_TimerPassStopped(benchmark::State& state) {
  Timers timers;
  platform::Time::SetTimeScale(0);
  timers.engine.Frame(kStep);
  Run(state, timers);
}
BENCHMARK(BM_TimerPassStopped);

}  // namespace
