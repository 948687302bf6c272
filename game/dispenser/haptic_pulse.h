#pragma once
// The short continuous vibration of the dispenser: when an ice cube first enters a cup and,
// at most every 0.1 s, while liquid fills one.

#include "platform/services/haptics.h"

inline void PlayPourPulse() {
  constexpr float kIntensity = 0.3f, kSharpness = 0.23f, kDuration = 0.001f;  // duration in seconds
  platform::Haptics::PlayContinuous(kIntensity, kSharpness, kDuration);
}
