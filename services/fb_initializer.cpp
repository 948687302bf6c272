/*
 * Brings up the SDK on creation and reports the activation either at once or from the completion
 * callback, which also attaches a timer.
 */
#include "services/fb_initializer.h"

#include "framework/core/timer_manager.h"
#include "platform/log/log.h"
#include "platform/services/social_sdk.h"

void FBInitializer::OnCreate() {
  // If the SDK is already up, the callback is not requested, so its two settings and the timer are
  // skipped.
  if (platform::SocialSdk::IsInitialized()) {
    platform::SocialSdk::ActivateApp();
    return;
  }
  platform::SocialSdk::Init({this, &FBInitializer::FbInitCallback});
}

void FBInitializer::FbInitCallback() {
  platform::SocialSdk::SetAdvertiserTrackingEnabled(true);
  platform::SocialSdk::SetAutoLogAppEventsEnabled(true);
  // Completion does not imply success, so the state is asked again.
  if (platform::SocialSdk::IsInitialized()) {
    platform::SocialSdk::ActivateApp();
  } else {
    platform::log::Warning("Failed to Initialize the Facebook SDK");
  }
  OrvoFramework::TimerExtensions::AttachTimer(*this, 1.0f,
                                              {this, &FBInitializer::RegisterAppFOrNetworkAttribution});
}

void FBInitializer::RegisterAppFOrNetworkAttribution() {}
