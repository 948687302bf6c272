#pragma once
// Counts the heap allocations of a benchmark program: support/alloc_count.cpp replaces the
// malloc family of every program in bench/ (with the sanitizers, which own malloc, the global
// operator new only). Benchmarks report allocations per step or frame as a ratio of two
// readings.

namespace slbench {

// Heap allocations since the program started.
long AllocationCount();

}  // namespace slbench
