#pragma once
// Runs the timed loop of a benchmark and reports, as the counter `name`, the heap allocations
// made per iteration of it (see alloc_count.h). Work done before the call (building the scene,
// warming caches) is neither timed nor counted.

#include "bench/support/alloc_count.h"

#include <benchmark/benchmark.h>

namespace slbench {

template <class Body>
void CountAllocations(benchmark::State& state, const char* name, Body body) {
  const long before = AllocationCount();
  long iterations = 0;
  for (auto _ : state) {
    body();
    ++iterations;
  }
  const long made = AllocationCount() - before;
  state.counters[name] = iterations ? double(made) / double(iterations) : 0;
}

}  // namespace slbench
