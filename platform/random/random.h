#pragma once
// Seeded uniform random source (PCG32). The same seed gives the same sequence on every machine,
// which the standard library's distributions do not promise.

#include <cstdint>

namespace platform {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextUint();
  // Uniform in [0, 1).
  float NextFloat();
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);

 private:
  uint64_t _state = 0;
  uint64_t _inc = 0;
};

// The bound random source, in the words the game uses. The engine binds its own source while it
// is the current engine; drawing while none is bound is a programming error.
struct Random {
  // Makes `source` the one drawn from below (nullptr: none).
  static void Bind(RandomSource* source);

  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static void InitState(uint64_t seed);
};

}  // namespace platform
