#pragma once
// Test helper: runs an engine for a span of game time in equal frames.

#include "platform/scene/engine.h"

#include <cmath>

namespace sltest {

// Frames of `dt` seconds for `seconds` in all (rounded to whole frames).
inline void RunFrames(platform::Engine& engine, float seconds, float dt = 0.05f) {
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) engine.Frame(dt);
}

}  // namespace sltest
