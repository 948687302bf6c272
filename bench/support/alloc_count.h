#pragma once
// Counts the allocations of a benchmark program: support/alloc_count.cpp replaces the global
// operator new of every program in bench/. Benchmarks report allocations per step or frame as a
// ratio of two readings.

namespace slbench {

// Allocations through operator new since the program started.
long AllocationCount();

}  // namespace slbench
