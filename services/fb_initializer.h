#pragma once
// Starts the social-platform SDK when created and reports the app activation to it.

#include "platform/scene/component.h"

class FBInitializer : public platform::Component {
  SL_COMPONENT(FBInitializer)

 public:
  void OnCreate() override;

 private:
  // Completion of the SDK's initialisation.
  void FbInitCallback();
  // Reserved for network attribution set-up; scheduled 1 s after initialisation, does nothing.
  void RegisterAppFOrNetworkAttribution();
};

// No tracking-authorisation request is made: creation and start do nothing.
class AppTrackingTransparencyExample : public platform::Component {
  SL_COMPONENT(AppTrackingTransparencyExample)
};
