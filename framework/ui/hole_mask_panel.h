#pragma once
// A cover over the screen with a round hole that can be put over any point of the UI and opened
// or closed smoothly (to point a tutorial at a control). The cover is the CircleImage ring on
// the child "HoleMask", drawn as a closed ring (`fill` off, `fillPercent` 1) much larger than
// the screen; the hole is the undrawn disc inside the ring.
//
// Sizes are fractions of the ring width that closes the hole, R = half the width of
// "HoleMask": 1 closes it, 0 removes the ring altogether, 0.8 leaves a hole of radius 0.2 R.
// The width changes linearly over the animation, so the hole's radius does too.
//
//   HoleMaskPanel::Instance()->DoScaleFromTo(anchor, 1, 0.8f, 0.5f).OnComplete([] { ... });

#include "platform/core/delegate.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace platform {
class CircleImage;
class RectTransform;
}  // namespace platform

namespace OrvoFramework {

class HoleMaskPanel final : public platform::Component {
  SL_COMPONENT(HoleMaskPanel)

 public:
  using Action = platform::Callback<void()>;

  // The hole mask created last, or nullptr once it is gone.
  static HoleMaskPanel* Instance() { return _instance.Get(); }

  // Sets the ring to `fromScale` at once, then animates it as DoScaleTo does.
  HoleMaskPanel& DoScaleFromTo(platform::Vector2 anchorPos, float fromScale, float toScale, float duration);
  // Moves the hole's centre to `anchorPos` (the anchored position of "HoleMask") at once and
  // changes the ring's width to `toScale` over `duration` seconds, from its width now. A call
  // during an animation replaces it. A duration of 0 or less never moves nor completes.
  HoleMaskPanel& DoScaleTo(platform::Vector2 anchorPos, float toScale, float duration);
  // Replaces the action run at the end of every later animation (it is kept after it runs).
  void OnComplete(Action action);

  // Takes "HoleMask"'s rect and ring and becomes the Instance.
  void OnCreate() override;
  // Advances the animation by the frame's duration.
  void OnFrame() override;

 private:
  static inline platform::Ref<HoleMaskPanel> _instance;

  platform::Ref<platform::RectTransform> _holeMaskRect;
  platform::Ref<platform::CircleImage> _circleImage;
  float _fullThickness = 0;  // ring width that closes the hole, canvas units
  Action _onComplete;
  bool _isInScaleTween = false;
  float _targetThickness = 0;
  float _duration = 0;  // seconds of animation left
  float _speed = 0;     // ring width change per second
};

}  // namespace OrvoFramework
