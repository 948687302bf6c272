/*
 * Opens or closes a round hole by animating the thickness of a ring. DoScaleTo turns a scale into
 * a target thickness and a constant speed; OnFrame applies that speed until the time left runs
 * out, then runs the completion action. OnCreate has to find the ring first, as both do nothing
 * without it.
 */
#include "framework/ui/hole_mask_panel.h"

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "platform/ui/circle_image.h"
#include "platform/ui/rect_transform.h"

namespace OrvoFramework {

void HoleMaskPanel::OnCreate() {
  platform::Transform* child = transform().Find("HoleMask");
  platform::RectTransform* rect = child ? platform::RectTransform::Of(*child) : nullptr;
  platform::CircleImage* ring = child ? child->sceneObject().GetComponent<platform::CircleImage>() : nullptr;
  if (!rect || !ring) {
    platform::log::Error("HoleMaskPanel on \"" + sceneObject().name() +
                         "\": needs a child \"HoleMask\" with a rect transform and a CircleImage");
  }
  _holeMaskRect = rect;
  _circleImage = ring;
  // A rect 4000 wide gives 2000 here, so scale 0.8 means a thickness of 1600.
  _fullThickness = rect ? rect->size().x * 0.5f : 0;
  _instance = this;
}

HoleMaskPanel& HoleMaskPanel::DoScaleFromTo(platform::Vector2 anchorPos, float fromScale, float toScale,
                                            float duration) {
  if (_circleImage) {
    // Set before DoScaleTo, which derives the speed from the current thickness.
    _circleImage->thickness = _fullThickness * fromScale;
    _circleImage->SetVerticesDirty();
  }
  return DoScaleTo(anchorPos, toScale, duration);
}

HoleMaskPanel& HoleMaskPanel::DoScaleTo(platform::Vector2 anchorPos, float toScale, float duration) {
  if (!_circleImage || !_holeMaskRect) return *this;
  _duration = duration;
  _holeMaskRect->SetAnchoredPosition(anchorPos);
  // From 2000 to 1600 in 0.5 seconds, the speed below becomes -800 per second.
  _targetThickness = _fullThickness * toScale;
  _isInScaleTween = true;
  // Without time to run there is no speed; the frame step never moves the ring then.
  _speed = duration > 0 ? (_targetThickness - _circleImage->thickness) / duration : 0;
  return *this;
}

void HoleMaskPanel::OnComplete(Action action) { _onComplete = std::move(action); }

void HoleMaskPanel::OnFrame() {
  if (!_isInScaleTween || _duration <= 0 || !_circleImage) return;
  const float dt = platform::Time::deltaTime();
  _circleImage->thickness += _speed * dt;
  _duration -= dt;
  if (_duration <= 0) {
    // The last frame usually runs past the end, so the exact target replaces the summed steps.
    _circleImage->thickness = _targetThickness;
    // Cleared before the action runs, so that an animation started inside it keeps its own flag.
    _isInScaleTween = false;
    if (_onComplete) {
      const Action action = _onComplete;  // it may replace itself while it runs
      action();
    }
  }
  // The completion may have started another animation or removed the ring.
  if (_circleImage) _circleImage->SetVerticesDirty();
}

}  // namespace OrvoFramework
