// The 3D world's memory made ahead: in a window run the first collider's world takes its contact
// pools from what was made on the worker, and takes only the rest from the heap; a headless
// run makes nothing ahead, and its first world takes its pools from the heap as before. Bullet's
// block memory is process-wide and kept once made, so each case reads a fresh process's (ctest
// runs every case on its own).

#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_memory.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "tests/support/heap.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace platform;

namespace {

// What a first world takes from the heap: its contact pools, about 16 MB; the rest of it (the
// broad phase's handles, the solver's room), about 4 MB.
constexpr std::size_t kPools = 12u << 20;
constexpr std::size_t kRest = 6u << 20;

// The bytes the heap gives the first collider's world, after Physics::PrepareWorldAhead in an
// engine that is headless or not.
std::size_t FirstWorldHeapBytes(bool headless) {
  EngineConfig config;
  config.headless = headless;
  Engine engine(config);
  Physics::PrepareWorldAhead();
  detail::WaitForWorldMemoryAhead();
  const std::size_t before = sltest::HeapInUse();
  engine.CreateObject("Ball").AddComponent<SphereCollider>();
  return sltest::HeapInUse() - before;
}

TEST(WorldAhead, AWindowRunsFirstWorldTakesThePoolsMadeAhead) {
  if (!sltest::kHeapReadable) GTEST_SKIP() << "the sanitizer owns the heap";
  EXPECT_LT(FirstWorldHeapBytes(false), kRest);
}

TEST(WorldAhead, AHeadlessRunMakesNothingAhead) {
  if (!sltest::kHeapReadable) GTEST_SKIP() << "the sanitizer owns the heap";
  EXPECT_GT(FirstWorldHeapBytes(true), kPools);
}

}  // namespace
