#pragma once
// Haptic feedback: a local stand-in for a phone's haptics service. It drives no motor; every call
// is recorded in the event log as {"type": "haptics", "call": ..., arguments by name}, so that
// tests and tools can see what the game asked for.
//
// The player's on/off switch lives in the persistent store under "VibratorEnable" (1 = on, the
// default). Like the service it stands in for, the switch gates the one-shot patterns only;
// continuous vibrations start without looking at it.

#include <string_view>

namespace platform {

class Haptics {
 public:
  static constexpr std::string_view kEnableKey = "VibratorEnable";

  // The one-shot soft-impact pattern; recorded with "played": false while the switch is off.
  static void PlaySoftImpact();
  // A continuous vibration: intensity and sharpness in 0..1, duration in seconds.
  static void PlayContinuous(float intensity, float sharpness, float duration);

  // The switch (on when no store is open or the key is absent).
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
};

}  // namespace platform
