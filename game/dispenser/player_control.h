#pragma once
// Tap input of the dispenser: a press on an outlet toggles it (through WaterOutletManager).
// Releasing the pointer does nothing.

#include "platform/scene/component.h"

namespace platform {
class Camera;
}

class PlayerControl final : public platform::Component {
  SL_COMPONENT(PlayerControl)

 public:
  static constexpr float kRayLength = 199;  // world units

  platform::Ref<platform::Camera> _camera;  // the dispenser camera; set in the scene

  void VisitFields(platform::FieldVisitor& v) override;
  void OnFrame() override;
};
