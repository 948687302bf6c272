#pragma once
// Reports the primary pointer's drag movement once per frame, scaled to the reference screen of
// 750 x 1334 units. As with swipes, y grows upwards (a drag towards the top of the screen is
// positive y). While the pointer is up, and on the frame it is released, the movement is zero.

#include "platform/core/delegate.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace OrvoFramework {

class SlideGesture final : public platform::Component {
  SL_COMPONENT(SlideGesture)

 public:
  // Called every frame with the movement since the previous frame, in reference units.
  platform::Delegate<void(platform::Vector3)> OnSlide;

  void OnFrame() override;

 private:
  bool _down = false;
  platform::Vector3 _downPos;  // the pointer at the previous frame of the drag
};

}  // namespace OrvoFramework
