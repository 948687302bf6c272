#pragma once
// Local stand-in for the social-platform SDK. Every call is recorded as an event-log event of
// type "social" with "call" and the arguments by name. Its state (initialised or not) belongs to
// the current engine, so every run starts uninitialised.
//
// Init completes at once, on the caller's stack, as the real SDK delivers its completion on the
// main thread. A developer (or a test) can make initialisation fail for the run with
// SetInitFails, to see the game go on without the SDK.

#include "platform/core/delegate.h"

namespace platform {

struct SocialSdk {
  // Whether Init has succeeded in this run.
  static bool IsInitialized();
  // {"call": "Init"}; initialises (unless failing is asked for) and then calls `onInitComplete`.
  static void Init(Callback<void()> onInitComplete);
  // {"call": "ActivateApp"}: the app-open event.
  static void ActivateApp();
  // {"call": "SetAdvertiserTrackingEnabled", "enabled": ...}
  static void SetAdvertiserTrackingEnabled(bool enabled);
  // {"call": "SetAutoLogAppEventsEnabled", "enabled": ...}
  static void SetAutoLogAppEventsEnabled(bool enabled);

  // Makes every later Init of this run fail (completion still called, not initialised).
  static void SetInitFails(bool fails);
};

}  // namespace platform
