/*
 * Steps a 64-bit state to make repeatable numbers, scales them into ranges, and forwards the
 * static calls to the bound source.
 */
#include "platform/random/random.h"

#include "platform/core/assert.h"

namespace platform {
namespace {
// Borrowed, not owned: a source must outlive its binding.
RandomSource* g_source = nullptr;

RandomSource& Source() {
  SL_ASSERT(g_source, "no engine is running");
  return *g_source;
}
}  // namespace

void RandomSource::Seed(uint64_t seed) {
  _state = 0;
  // Odd, so the state passes through all 2^64 values before repeating.
  _inc = (seed << 1u) | 1u;
  NextUint();
  _state += 0x853c49e6748fea9bULL ^ seed;
  NextUint();
}

uint32_t RandomSource::NextUint() {
  uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _inc;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift below 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float RandomSource::NextFloat() { return static_cast<float>(NextUint() >> 8) * (1.0f / 16777216.0f); }

int RandomSource::Range(int min, int maxExclusive) {
  // No draw here, so the sequence stays put.
  if (maxExclusive <= min) return min;
  // Widened before subtracting, which could overflow int. For [-2, 3) the span is 5, and a draw of
  // 0x80000000 gives r = 2, so 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Lemire's multiply-shift: unbiased enough for game ranges, and without a loop.
  uint64_t r = (static_cast<uint64_t>(NextUint()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float RandomSource::Range(float min, float max) {
  // The largest draws round up to 2^32 as floats, so t can be exactly 1.
  float t = static_cast<float>(NextUint()) * (1.0f / 4294967295.0f);
  return min + (max - min) * t;
}

void Random::Bind(RandomSource* source) { g_source = source; }
int Random::Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Source().Range(min, max); }
float Random::value() { return Source().Range(0.0f, 1.0f); }
void Random::InitState(uint64_t seed) { Source().Seed(seed); }

}  // namespace platform
