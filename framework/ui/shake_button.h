#pragma once
// Makes a button grow, wobble, shrink and rest, in a loop: one cycle of a sequence on the
// button's own object, every step linear,
//   scale to scaleTo 0.3 s, rotate to -rotAng in rotDur / 2, to +rotAng, -rotAng, +rotAng,
//   -rotAng, +rotAng in rotDur each, to 0 in rotDur / 2, scale to 1 0.1 s, rest 1 s
// (2.0 s with the defaults), about the axis into the screen. With `isEnableAutoShake` it starts
// each time the button becomes active. Keys S (stop) and R (restart) work in every build.

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/tween/sequence.h"

namespace OrvoFramework {

class ShakeButton final : public platform::Component {
  SL_COMPONENT(ShakeButton)

 public:
  float rotAng = 7;     // wobble angle, degrees
  float rotDur = 0.1f;  // seconds of one full swing
  float scaleTo = 1.1f;
  bool isEnableAutoShake = true;

  // Builds a new shake sequence (ending the one before) and plays it, endlessly with `isLoop`.
  void _DoShake(bool isLoop);
  // Pauses the sequence and puts the button upright at scale 1.
  void _StopShakeTween();
  // Plays the sequence again from its start, or starts an endless shake when there is none.
  void _RestartShakeTween();

  void OnActivate() override;
  void OnFrame() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Ref<platform::Sequence> _seq;
};

}  // namespace OrvoFramework
