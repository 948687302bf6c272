/*
 * Counts down frame time and, at zero, launches a chain of tween pairs read from a table. The
 * completion callback of each position tween starts the next pair, so no member records which
 * stage is running and the countdown never waits for the chain.
 */
#include "framework/ui/ui_jump_tween.h"

#include "platform/time/time.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace OrvoFramework {
namespace {

struct JumpStage {
  bool up;
  float scaleSeconds;
  platform::Ease scaleEase;
  float moveSeconds;
  platform::Ease moveEase;
};

// The moves are relative, so up and down rows must pair off or the element drifts with each jump:
// with hight 80 they add +80, -80, +80, -80 and end at 0.
constexpr JumpStage kStages[] = {
    {true, 0.3f, platform::Ease::kOutQuad, 0.3f, platform::Ease::kOutQuad},
    {false, 0.2f, platform::Ease::kOutBack, 0.2f, platform::Ease::kLinear},
    {true, 0.3f, platform::Ease::kOutQuad, 0.3f, platform::Ease::kOutQuad},
    {false, 0.3f, platform::Ease::kOutBack, 0.2f, platform::Ease::kLinear},
};

}  // namespace

void UIJumpTween::OnCreate() { rect = platform::RectTransform::Of(transform()); }

void UIJumpTween::OnStart() { timer = delayTime; }

void UIJumpTween::OnFrame() {
  // While inactive the countdown is frozen, not reset, so it resumes where it stopped.
  if (!active) return;
  timer -= platform::Time::deltaTime();
  if (timer <= 0) {
    // The overshoot is dropped: a timer at -0.02 restarts at the full loopbase.
    timer = loopbase;
    Stage(0);
  }
}

void UIJumpTween::Stage(int stage) {
  // The last stage's completion calls Stage(4), and this test ends the chain there.
  if (stage >= static_cast<int>(std::size(kStages)) || !rect) return;
  const JumpStage& s = kStages[stage];
  const platform::Vector3 scale = s.up ? platform::Vector3(scaleX, scaleY, 1) : platform::Vector3::One();
  platform::tween::Scale(*rect, scale, s.scaleSeconds).SetEase(s.scaleEase);
  platform::Ref<UIJumpTween> self(this);  // the component may go while its object stays
  platform::tween::AnchorPos(*rect, {0, s.up ? hight : -hight}, s.moveSeconds)
      .SetRelative()
      .SetEase(s.moveEase)
      .OnComplete([self, stage] {
        if (self) self->Stage(stage + 1);
      });
}

void UIJumpTween::VisitFields(platform::FieldVisitor& v) {
  v("delayTime", delayTime);
  v("loopbase", loopbase);
  v("scaleX", scaleX);
  v("scaleY", scaleY);
  v("hight", hight);
  v("active", active);
}

}  // namespace OrvoFramework
