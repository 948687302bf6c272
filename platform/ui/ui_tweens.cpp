/*
 * Each tween is built from a getter, a setter, an end value and a duration, then tied to its
 * target.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <cmath>

namespace platform::tween {

Tween& Fade(Graphic& target, float alpha, float seconds) {
  // The lambdas run after this call returns, so they hold a Ref by value.
  Ref<Graphic> g(target);
  return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, seconds).SetTarget(target);
}

Tween& AnchorPos(RectTransform& target, Vector2 to, float seconds, bool snapping) {
  Ref<RectTransform> r(target);
  return To([r] { return r->anchoredPosition(); },
            [r, snapping](Vector2 v) {
              // Rounds each step, not only the last: 10.4 is set as 10.
              r->SetAnchoredPosition(snapping ? Vector2{std::round(v.x), std::round(v.y)} : v);
            },
            to, seconds)
      .SetTarget(target);
}

}  // namespace platform::tween
