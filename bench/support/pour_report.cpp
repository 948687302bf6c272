// The pour reports as Google Benchmark counters (the rest of pour_scene.h needs no benchmark
// library, so that the page's frame program builds without it).

#include "bench/support/pour_scene.h"

#include <benchmark/benchmark.h>

namespace slbench {

void Report(benchmark::State& state, const PourReport& r, const std::string& prefix) {
  for (const StepStats& s : r.at) {
    const std::string n = prefix + WindowName(s);
    state.counters[n + "_med_ms"] = s.medianMs;
    state.counters[n + "_p99_ms"] = s.p99Ms;
  }
  state.counters[prefix + "allocs/step"] = r.allocsPerStep;
  state.counters[prefix + "nn/diam"] = r.neighbourRatio;
  state.counters[prefix + "through"] = r.through;
  state.counters[prefix + "through_end"] = r.throughAtEnd;
}

void Report(benchmark::State& state, const SettledReport& r, const std::string& prefix) {
  const std::string n = prefix + "settled_" + std::to_string(r.particles);
  state.counters[n + "_med_ms"] = r.stream.medianMs;
  state.counters[n + "_p99_ms"] = r.stream.p99Ms;
  state.counters[prefix + "nn/diam"] = r.neighbourRatio;
  state.counters[prefix + "through_end"] = r.throughAtEnd;
  state.counters[prefix + "count_end"] = r.stream.endParticles;
  if (r.awakeAtEnd >= 0) {
    state.counters[prefix + "awake_start"] = r.awakeAtStart;
    state.counters[prefix + "awake_end"] = r.awakeAtEnd;
  }
}

}  // namespace slbench
