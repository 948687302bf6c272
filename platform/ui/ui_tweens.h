#pragma once
// Tweens of user-interface values, made like the other tweens (tween/tweens.h): in the current
// engine, tied to their target, in seconds, with the default ease unless told otherwise.
//
//   tween::Fade(image, 0, 0.3f).OnComplete(hide);

#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace platform {

class Graphic;
class RectTransform;

namespace tween {

// Alpha of a graphic's colour to `alpha`.
Tween& Fade(Graphic& target, float alpha, float seconds);

// Anchored position of a rect transform to `to`; `snapping` rounds it to whole units.
Tween& AnchorPos(RectTransform& target, Vector2 to, float seconds, bool snapping = false);

}  // namespace tween
}  // namespace platform
