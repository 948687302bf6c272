/*
 * Turns linear progress into eased progress and maps ease names to enum values and back. EaseValue
 * settles the two ends itself and hands what lies between to the matching tweeny curve through
 * Run. Both name lookups share one table indexed by the enumerator's number, so the table and the
 * enum must keep the same order.
 */
#include "platform/tween/ease.h"

#include <tweeny/easing.h>

#include <array>

namespace platform {
namespace {

template <class Curve>
float Run(const Curve& curve, float t) {
  // Running the curve from 0 to 1 makes its result the eased fraction itself, which callers scale
  // to their own values.
  return curve.run(t, 0.0f, 1.0f);
}

// Entry i names the enumerator with value i: InQuad stands at index 1 because Ease::kInQuad is 1.
// A new ease has to take the same position in both lists.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint", "InSine",
    "OutSine",   "InOutSine", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",    "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce", "InOutBounce"};

}  // namespace

float EaseValue(Ease ease, float t) {
  // The ends are exact constants, whatever rounding a curve has there; ValueTween compares with
  // 1.0f to land on its end value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using E = tweeny::easing;
  switch (ease) {
    case Ease::kLinear:
      return Run(E::linear, t);
    case Ease::kInQuad:
      return Run(E::quadraticIn, t);
    case Ease::kOutQuad:
      return Run(E::quadraticOut, t);
    case Ease::kInOutQuad:
      return Run(E::quadraticInOut, t);
    case Ease::kInCubic:
      return Run(E::cubicIn, t);
    case Ease::kOutCubic:
      return Run(E::cubicOut, t);
    case Ease::kInOutCubic:
      return Run(E::cubicInOut, t);
    case Ease::kInQuart:
      return Run(E::quarticIn, t);
    case Ease::kOutQuart:
      return Run(E::quarticOut, t);
    case Ease::kInOutQuart:
      return Run(E::quarticInOut, t);
    case Ease::kInQuint:
      return Run(E::quinticIn, t);
    case Ease::kOutQuint:
      return Run(E::quinticOut, t);
    case Ease::kInOutQuint:
      return Run(E::quinticInOut, t);
    case Ease::kInSine:
      return Run(E::sinusoidalIn, t);
    case Ease::kOutSine:
      return Run(E::sinusoidalOut, t);
    case Ease::kInOutSine:
      return Run(E::sinusoidalInOut, t);
    case Ease::kInExpo:
      return Run(E::exponentialIn, t);
    case Ease::kOutExpo:
      return Run(E::exponentialOut, t);
    case Ease::kInOutExpo:
      return Run(E::exponentialInOut, t);
    case Ease::kInCirc:
      return Run(E::circularIn, t);
    case Ease::kOutCirc:
      return Run(E::circularOut, t);
    case Ease::kInOutCirc:
      return Run(E::circularInOut, t);
    case Ease::kInBack:
      return Run(E::backIn, t);
    case Ease::kOutBack:
      return Run(E::backOut, t);
    case Ease::kInOutBack:
      return Run(E::backInOut, t);
    case Ease::kInElastic:
      return Run(E::elasticIn, t);
    case Ease::kOutElastic:
      return Run(E::elasticOut, t);
    case Ease::kInOutElastic:
      return Run(E::elasticInOut, t);
    case Ease::kInBounce:
      return Run(E::bounceIn, t);
    case Ease::kOutBounce:
      return Run(E::bounceOut, t);
    case Ease::kInOutBounce:
      return Run(E::bounceInOut, t);
  }
  // Reached only by a value outside the enumerators, which then runs linearly.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  // A value beyond the table reads as Linear, in line with the fallback of EaseValue.
  return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace platform
