/*
 * Animates the button's scale and rotation through one tween sequence held in _seq. Activation
 * builds the sequence if automatic shaking is on, and OnFrame polls the keys that stop or restart
 * it. Angle and swing time are read while the sequence is built, so a later change to them needs a
 * new _DoShake.
 */
#include "framework/ui/shake_button.h"

#include "platform/input/input.h"
#include "platform/scene/transform.h"
#include "platform/tween/tweens.h"

namespace OrvoFramework {

void ShakeButton::_DoShake(bool isLoop) {
  // A sequence still running from an earlier activation would fight the new one over the
  // same transform.
  if (_seq) _seq->Kill();
  using platform::Ease;
  using platform::Vector3;
  platform::Transform& t = transform();
  auto rotate = [&t](float z, float seconds) -> platform::Tween& {
    return platform::tween::Rotate(t, Vector3(0, 0, z), seconds).SetEase(Ease::kLinear);
  };
  platform::Sequence& seq = platform::tween::NewSequence();
  // The first and last rotations cover half the angle in half the time, which keeps the speed
  // even: with the defaults 7 degrees in 0.05 s, then 14 degrees in 0.1 s, both 140 degrees per
  // second.
  seq.Append(platform::tween::Scale(t, scaleTo, 0.3f).SetEase(Ease::kLinear))
      .Append(rotate(-rotAng, rotDur * 0.5f))
      .Append(rotate(rotAng, rotDur))
      .Append(rotate(-rotAng, rotDur))
      .Append(rotate(rotAng, rotDur))
      .Append(rotate(-rotAng, rotDur))
      .Append(rotate(rotAng, rotDur))
      .Append(rotate(0, rotDur * 0.5f))
      .Append(platform::tween::Scale(t, 1.0f, 0.1f).SetEase(Ease::kLinear))
      .AppendInterval(1);
  seq.SetLoops(isLoop ? -1 : 1);
  _seq = seq;
}

void ShakeButton::_StopShakeTween() {
  // Pausing freezes the button in mid-swing, so the pose has to be reset by hand afterwards.
  if (_seq) _seq->Pause();
  transform().SetRotation(platform::Quaternion::Identity());
  transform().SetLocalScale(platform::Vector3::One());
}

void ShakeButton::_RestartShakeTween() {
  if (_seq)
    _seq->Restart();
  else
    _DoShake(true);
}

void ShakeButton::OnActivate() {
  if (isEnableAutoShake) {
    _DoShake(true);
  } else {
    _seq.Reset();
  }
}

void ShakeButton::OnFrame() {
  // If both keys go down in one frame, the stop runs first and the button ends up shaking.
  if (platform::Input::GetKeyDown(platform::Key::kS)) _StopShakeTween();
  if (platform::Input::GetKeyDown(platform::Key::kR)) _RestartShakeTween();
}

void ShakeButton::VisitFields(platform::FieldVisitor& v) {
  v("rotAng", rotAng);
  v("rotDur", rotDur);
  v("scaleTo", scaleTo);
  v("isEnableAutoShake", isEnableAutoShake);
}

}  // namespace OrvoFramework
