#pragma once
// One flying coin of the coin-fly effect. Each frame it moves itself along the quadratic Bezier
// curve from its start point through a control point to where its target is now (so a moving
// target is still reached), at its own speed; on arrival it calls its completion action, then
// grows to twice its size and fades out over 0.3 s and deactivates, ready for reuse.
//
// The flight is computed here, not with tweens: the end point moves and each coin has its own
// speed. Only the closing grow-and-fade uses tweens.

#include "platform/core/delegate.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace platform {
class Image;
class Transform;
}  // namespace platform

class CoinTween final : public platform::Component {
  SL_COMPONENT(CoinTween)

 public:
  static constexpr float kFinishSeconds = 0.3f;  // grow-and-fade after landing
  static constexpr float kFinishScale = 2;
  static constexpr float kShortestFlight = 1e-4f;  // seconds; shorter requests land at once

  platform::Vector3 startPos;
  platform::Vector3 midPos;
  platform::Ref<platform::Transform> targetTrans;
  int index = 0;
  platform::Ref<platform::Image> image;
  platform::Callback<void()> onComplete;
  float accelerate = -1;  // -1: 1 + 0.1 * index

  // Starts a flight of `tweenDuration` seconds (at speed factor 1) from `startPos` (world)
  // through `midPos` to `targetTrans`.
  void Move(int index, platform::Vector3 startPos, platform::Vector3 midPos, platform::Transform* targetTrans,
            float accelerate, platform::Callback<void()> onComplete = nullptr, float tweenDuration = 1.0f);

  // (1 - t)^2 start + 2t(1 - t) center + t^2 end, per component in float.
  static platform::Vector3 GetBezierPos(float t, platform::Vector3 start, platform::Vector3 center,
                                        platform::Vector3 end);

  // Between landing and the next Move: no flight in progress.
  bool flying() const { return tweenTimer != tweenDuration; }
  float speedFactor() const { return accelerate == -1 ? 1 + 0.1f * static_cast<float>(index) : accelerate; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Land();

  float tweenTimer = 0;              // seconds of flight done, 0..tweenDuration
  float tweenDuration = 0;           // equal timers: idle
  platform::Vector3 _lastTargetPos;  // the end point when the target is gone
};
