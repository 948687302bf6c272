#pragma once
// Ease curves of the tweens: Robert Penner's family as the tweeny library implements them.

#include <optional>
#include <string_view>

namespace platform {

enum class Ease {
  kLinear,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInQuart,
  kOutQuart,
  kInOutQuart,
  kInQuint,
  kOutQuint,
  kInOutQuint,
  kInSine,
  kOutSine,
  kInOutSine,
  kInExpo,
  kOutExpo,
  kInOutExpo,
  kInCirc,
  kOutCirc,
  kInOutCirc,
  kInBack,
  kOutBack,
  kInOutBack,
  kInElastic,
  kOutElastic,
  kInOutElastic,
  kInBounce,
  kOutBounce,
  kInOutBounce,
};

// The ease every tween has unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::kOutQuad;

// The curve at `t` (0..1, clamped): 0 at 0 and 1 at 1; back and elastic curves leave 0..1 on
// the way.
float EaseValue(Ease ease, float t);

// "Linear", "OutQuad", "InOutBack", ... (the enumerator without its k); empty when unknown.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace platform
