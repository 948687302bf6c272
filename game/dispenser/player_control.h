#pragma once
// Tap input of the dispenser: a press on an outlet toggles it (through WaterOutletManager).
// Releasing the pointer does nothing.

#include "platform/scene/component.h"

namespace platform {
class Camera;
class Engine;
}  // namespace platform

class PlayerControl final : public platform::Component {
  SL_COMPONENT(PlayerControl)

 public:
  static constexpr float kRayLength = 199;  // world units

  platform::Ref<platform::Camera> _camera;  // the dispenser camera; set in the scene

  // The camera the player sees the dispenser through: the active PlayerControl's, else the main
  // camera; nullptr when there is none.
  static platform::Camera* DispenserCamera(platform::Engine& engine);

  void VisitFields(platform::FieldVisitor& v) override;
  void OnFrame() override;
};
