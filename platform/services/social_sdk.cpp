/*
 * Logs the SDK calls and keeps two flags, which Init and SetInitFails change and IsInitialized
 * reads. SetInitFails must come before the Init it is to affect.
 */
#include "platform/services/social_sdk.h"

#include "platform/log/event_log.h"
#include "platform/scene/engine.h"

namespace platform {
namespace {

struct SocialSdkState : EngineModule {
  SocialSdkState() = default;
  explicit SocialSdkState(Engine&) {}
  bool initialized = false;
  bool initFails = false;
};

// The run's state; without an engine (a tool) one state serves the process.
SocialSdkState& State() {
  if (Engine::HasCurrent()) return Engine::Current().GetModule<SocialSdkState>();
  // Without an engine the flags last until the process ends.
  static SocialSdkState fallback;
  return fallback;
}

}  // namespace

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(Callback<void()> onInitComplete) {
  EmitEvent("social", {{"call", "Init"}});
  SocialSdkState& state = State();
  // A failing Init leaves the flag alone, so an earlier success stands. It is set before the
  // callback, which can therefore already ask IsInitialized; an empty callback is skipped.
  if (!state.initFails) state.initialized = true;
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() { EmitEvent("social", {{"call", "ActivateApp"}}); }

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
  EmitEvent("social", {{"call", "SetAdvertiserTrackingEnabled"}, {"enabled", enabled}});
}

void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled) {
  EmitEvent("social", {{"call", "SetAutoLogAppEventsEnabled"}, {"enabled", enabled}});
}

void SocialSdk::SetInitFails(bool fails) { State().initFails = fails; }

}  // namespace platform
