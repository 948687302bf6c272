#pragma once
// Swipe recognition on the primary pointer (finger or left mouse button), polled once per frame.
//
// Directions are what the player sees: up is towards the top of the screen. The platform reports
// pointer positions in screen pixels with the origin at the top left and y growing downwards;
// the swipe record turns them into pixels with the origin at the bottom left and y growing
// upwards (z = 0), so that `startPoint`, `endPoint`, `preciseDir` and the angles all agree with
// `direction`.
//
// There is one tracker per run, shared by every caller; a new engine starts a fresh one.

#include "platform/math/vector.h"

namespace OrvoFramework {

// The result of one call to SwipeScreen::GetInputDirection. The same record is handed out by
// every call and overwritten by the next one.
class Swipe {
 public:
  platform::Vector3 direction;   // up, down, right, left, or zero when no swipe was recognised
  float swipeDistance = 0;       // pixels dragged, as last measured
  platform::Vector3 startPoint;  // where the current drag is measured from
  platform::Vector3 endPoint;    // the pointer at the last call
  platform::Vector3 preciseDir;  // normalised endPoint - startPoint
  float angleX = 0;              // signed angle from the right vector to preciseDir, degrees
  float angleY = 0;              // signed angle from the up vector to preciseDir, degrees
};

class SwipeScreen {
 public:
  // Call once per frame. True while the pointer is held and a drag is being tracked, whether or
  // not a swipe was recognised; `swipe` then holds the result (direction zero for none). A drag
  // longer than `swipeDistance` pixels (strictly) is a swipe. With `updateStartPostion` the drag
  // is measured afresh from there, so that a long drag can give several swipes; with `GetOnce`
  // a press gives at most one.
  static bool GetInputDirection(float swipeDistance, Swipe*& swipe, bool updateStartPostion = true,
                                bool GetOnce = false);

  static platform::Vector3 mousePos;        // the drag origin
  static platform::Vector3 inputDirection;  // the direction found in the current call
  static float swipeDis;                    // the current drag length
  static bool activeInput;                  // a drag is being tracked

  // The pointer position in the swipe's frame: pixels, origin bottom left, y up.
  static platform::Vector3 PointerPosition();

 private:
  static Swipe& Record();
};

}  // namespace OrvoFramework
