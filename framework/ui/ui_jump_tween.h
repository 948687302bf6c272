#pragma once
// Makes a UI element hop twice every few seconds (squash and stretch), to draw the eye. Set up
// by its fields in the template; nothing calls it.
//
// One jump is four stages, each begun when the previous stage's position tween completes; each
// stage tweens the scale and, by +/- `hight`, the anchored y of the element's rectangle:
//   take-off       scale to (scaleX, scaleY, 1) 0.3 s out-quad   up 0.3 s out-quad
//   landing        scale to 1 0.2 s out-back                     down 0.2 s linear
//   second take-off as the first
//   second landing scale to 1 0.3 s out-back                     down 0.2 s linear
// The element is back in place 1.0 s after the jump began; its scale settles 0.1 s later.

#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace platform {
class RectTransform;
}

namespace OrvoFramework {

class UIJumpTween final : public platform::Component {
  SL_COMPONENT(UIJumpTween)

 public:
  float delayTime = 2;  // seconds before the first jump
  float loopbase = 3;   // seconds from one jump's start to the next
  float scaleX = 0.8f;  // scale at the top of a hop
  float scaleY = 1.15f;
  float hight = 80;    // height of a hop, layout units
  bool active = true;  // jumps begin only while set; a running jump always finishes

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  // Begins stage `stage` (0..3) of a jump.
  void Stage(int stage);

  platform::Ref<platform::RectTransform> rect;
  float timer = 2;  // seconds until the next jump
};

}  // namespace OrvoFramework
