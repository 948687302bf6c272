#pragma once
// The dispenser's order card turns see-through while liquid, an ice cube, a drawn line or the
// finger drawing one is behind it, so that it never hides the liquid's path or the drawing area;
// it comes back once the space behind it is clear. It fades the card's CanvasGroup (on the same
// object) between 1 and `seeThroughAlpha` over `fadeSeconds` of real time.

#include "platform/scene/component.h"

namespace platform {
class Camera;
class RectTransform;
}  // namespace platform

class SeeThroughCard final : public platform::Component {
  SL_COMPONENT(SeeThroughCard)

 public:
  platform::Ref<platform::RectTransform> card;  // the area that must stay clear (the card's background)
  float seeThroughAlpha = 0.25f;
  float fadeSeconds = 0.15f;

  // Whether something the player must see lies behind the card this frame.
  bool covering() const { return _covering; }

  void OnDeactivate() override;
  void OnLateFrame() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool SomethingBehind(const platform::Camera& camera) const;

  bool _covering = false;
};
