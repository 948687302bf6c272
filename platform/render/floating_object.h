#pragma once
// Keeps an object bobbing on the surface of a liquid while enabled: each late frame its height is
// set to the liquid's surface plus a small wave. Without a liquid it does nothing.

#include "platform/render/liquid_container.h"
#include "platform/scene/component.h"

namespace platform {

class FloatingObject : public Component {
  SL_COMPONENT(FloatingObject)
 public:
  Ref<LiquidContainer> liquidContainer;
  float bobHeight = 0.02f;  // world units above and below the surface
  float bobPeriod = 1.6f;   // seconds per wave

  void VisitFields(FieldVisitor& v) override;
  void OnLateFrame() override;
};

}  // namespace platform
