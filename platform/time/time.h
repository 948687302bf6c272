#pragma once
// The engine's clocks. `time` is the scaled game clock (it stands still while the time scale is
// 0); `unscaledTime` is the real clock. Headless runs advance both by the fixed frame step, so
// that a run is reproducible; the window advances them by measured wall time.

#include <cstdint>

namespace platform {

struct FrameClock {
  double time = 0;          // seconds of game clock since start
  double unscaledTime = 0;  // seconds of real clock since start
  double fixedTime = 0;     // game clock at the last physics step
  float deltaTime = 0;      // scaled length of this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this (a stall does not explode physics)
  int64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: platform default
  bool inPhysicsStep = false;
};

// Read access to the bound clock, in the words the game uses. The engine binds its own clock
// while it is the current engine; reading while none is bound is a programming error.
struct Time {
  // Makes `clock` the one read below (nullptr: none).
  static void Bind(FrameClock* clock);

  static float time();
  static float deltaTime();  // inside a physics step: the fixed step
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
};

struct Application {
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace platform
