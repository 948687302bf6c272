/*
 * Logs haptic requests and keeps the player's switch in the key-value store, reading it afresh for
 * each soft impact.
 */
#include "platform/services/haptics.h"

#include "platform/log/event_log.h"
#include "platform/store/store.h"

#include <cmath>

namespace platform {
namespace {

// Arguments are floats; written rounded to six decimals so that 0.3 reads as 0.3 in the log.
double Rounded(float value) { return std::round(static_cast<double>(value) * 1e6) / 1e6; }

}  // namespace

bool Haptics::IsEnabled() {
  if (!KeyValueStore::HasCurrent()) return true;
  // Any stored integer other than 0 counts as on.
  return KeyValueStore::Current().GetInt(kEnableKey, 1) != 0;
}

void Haptics::SetEnabled(bool enabled) {
  // Without a store the setting is dropped, and IsEnabled goes on returning true.
  if (KeyValueStore::HasCurrent()) KeyValueStore::Current().SetInt(kEnableKey, enabled ? 1 : 0);
}

// The event is written even while the switch is off; only "played" differs.
void Haptics::PlaySoftImpact() { EmitFields("haptics", {{"call", "SoftImpact"}, {"played", IsEnabled()}}); }

void Haptics::PlayContinuous(float intensity, float sharpness, float duration) {
  EmitFields("haptics", {{"call", "Continuous"},
                         {"intensity", Rounded(intensity)},
                         {"sharpness", Rounded(sharpness)},
                         {"duration", Rounded(duration)}});
}

}  // namespace platform
