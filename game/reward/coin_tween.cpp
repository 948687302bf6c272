/*
 * Flies a reusable coin along a curve, advancing a timer each frame until it equals the flight's
 * duration. Move resets the look and the timer, OnFrame does the travelling, and Land runs the
 * completion action and the closing fade. Equal timers mean idle, so a new coin stays still until
 * Move is called.
 */
#include "game/reward/coin_tween.h"

#include "framework/audio/audio_path.h"
#include "game/audio/game_sound.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"

#include <algorithm>

using platform::Vector3;

Vector3 CoinTween::GetBezierPos(float t, Vector3 start, Vector3 center, Vector3 end) {
  const float u = 1 - t;
  return (u * u * start + 2 * t * u * center) + t * t * end;
}

void CoinTween::OnCreate() { image = GetComponent<platform::Image>(); }

void CoinTween::Move(int index_, Vector3 startPos_, Vector3 midPos_, platform::Transform* targetTrans_,
                     float accelerate_, platform::Callback<void()> onComplete_, float tweenDuration_) {
  index = index_;
  startPos = startPos_;
  midPos = midPos_;
  targetTrans = targetTrans_;
  accelerate = accelerate_;
  onComplete = std::move(onComplete_);
  // A flight of no length would leave the coin idle with its payment never made: it lands in
  // its first frame instead.
  tweenDuration = std::max(tweenDuration_, kShortestFlight);
  // Without a target the curve ends where it began, so the coin bends towards midPos and returns.
  _lastTargetPos = targetTrans_ ? targetTrans_->position() : startPos_;

  platform::tween::KillTweensOf(transform());  // a coin reused mid-fade starts clean
  sceneObject().SetActive(true);
  if (image) {
    platform::tween::KillTweensOf(*image);
    image->color = platform::Color::White();
  }
  transform().SetLocalScale({1, 1, 1});
  transform().SetPosition(startPos);
  tweenTimer = 0;
}

void CoinTween::OnFrame() {
  if (tweenTimer == tweenDuration) return;
  if (targetTrans) _lastTargetPos = targetTrans->position();
  transform().SetPosition(GetBezierPos(tweenTimer / tweenDuration, startPos, midPos, _lastTargetPos));
  // The clamp returns tweenDuration itself, which makes the exact comparison reliable. At index 2
  // and accelerate -1 the factor is 1.2, so 0.5 s frames take a 1 s flight from 0 to 0.6 to 1.
  tweenTimer = std::clamp(tweenTimer + platform::Time::deltaTime() * speedFactor(), 0.0f, tweenDuration);
  if (tweenTimer == tweenDuration) Land();
}

void CoinTween::Land() {
  GameSound::Effect(OrvoFramework::SEPath::COIN);
  if (onComplete) onComplete();
  platform::tween::Scale(transform(), Vector3{kFinishScale, kFinishScale, kFinishScale}, kFinishSeconds);
  // With no image there is no fade to wait for, so the coin deactivates at once.
  if (!image) {
    sceneObject().SetActive(false);
    return;
  }
  // The callback runs 0.3 s later and tests this reference first, as the coin may be gone by then.
  platform::Ref<platform::SceneObject> self(&sceneObject());
  platform::tween::Fade(*image, 0, kFinishSeconds).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}
