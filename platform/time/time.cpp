/*
 * Forwards static calls to one bound clock, held as a plain pointer and not owned, so Bind must
 * come first and the clock must outlive its binding.
 */
#include "platform/time/time.h"

#include "platform/core/assert.h"

namespace platform {
namespace {
FrameClock* g_clock = nullptr;

FrameClock& Clock() {
  SL_ASSERT(g_clock, "no engine is running");
  return *g_clock;
}
}  // namespace

void Time::Bind(FrameClock* clock) { g_clock = clock; }

// Narrowed only on reading; the clock itself keeps double precision.
float Time::time() { return static_cast<float>(Clock().time); }
float Time::deltaTime() {
  FrameClock& k = Clock();
  return k.inPhysicsStep ? k.fixedDeltaTime : k.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
float Time::timeScale() { return Clock().timeScale; }
// A scale of -0.5 is stored as 0, so a negative one never reaches the clock.
void Time::SetTimeScale(float scale) { Clock().timeScale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return Clock().frameCount; }

int Application::targetFrameRate() { return Clock().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }

}  // namespace platform
