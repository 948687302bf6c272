#pragma once
// Counts the heap allocations of a benchmark program: support/alloc_count.cpp replaces the
// malloc family of every program in bench/ (with the sanitizers, which own malloc, the global
// operator new only). Benchmarks report allocations per step or frame as a ratio of two
// readings.

namespace slbench {

// Heap allocations since the program started.
long AllocationCount();

// While on, each counted allocation writes its size and call stack to stderr: to find where a
// steady frame still allocates (turn it on around the frames in question; addr2line names the
// program's own frames from the offsets).
void TraceAllocations(bool on);

}  // namespace slbench
