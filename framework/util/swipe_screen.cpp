/*
 * Follows a press and drag of the primary pointer and classifies it as up, down, left or right.
 * All state is static, so every caller of GetInputDirection shares one tracker and one Swipe
 * record, and a call that moves the start point or ends the tracking affects the calls after it.
 * The function is meant to be polled, since it sees presses and releases only through the input
 * state at the time of the call.
 */
#include "framework/util/swipe_screen.h"

#include "framework/util/vector3_extend.h"
#include "platform/input/input.h"
#include "platform/math/vector.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>

namespace OrvoFramework {

using platform::Vector3;

Vector3 SwipeScreen::mousePos;
Vector3 SwipeScreen::inputDirection;
float SwipeScreen::swipeDis = 0;
bool SwipeScreen::activeInput = false;

namespace {

float AngleTo(Vector3 unit, Vector3 axis) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
  // hence the clamp.
  return std::acos(std::clamp(Vector3::Dot(unit, axis), -1.0f, 1.0f)) * platform::kRad2Deg;
}

}  // namespace

Swipe& SwipeScreen::Record() {
  static Swipe swipe;
  // A new engine is a new run: the tracker starts afresh with it.
  static const bool hooked = [] {
    platform::Engine::onCreated().Add([](platform::Engine&) {
      mousePos = inputDirection = Vector3::Zero();
      swipeDis = 0;
      activeInput = false;
      swipe = Swipe{};
    });
    return true;
  }();
  (void)hooked;
  return swipe;
}

Vector3 SwipeScreen::PointerPosition() {
  const platform::Vector2 p = platform::Input::pointerPosition();
  // Flips y to grow upwards: on a screen 1334 high, a pointer 100 pixels below the top gets y =
  // 1234.
  return {p.x, platform::Engine::Current().screenSize().y - p.y, 0};
}

bool SwipeScreen::GetInputDirection(float swipeDistance, Swipe*& swipe, bool updateStartPostion,
                                    bool GetOnce) {
  Swipe& record = Record();
  const Vector3 pointer = PointerPosition();
  bool tracking = false;
  // Cleared on each call, so a direction is reported only by the call that detects it.
  inputDirection = Vector3::Zero();

  if (platform::Input::GetPointerDown()) {
    activeInput = true;
    mousePos = pointer;
  }
  if (platform::Input::GetPointer() && activeInput) {
    record.startPoint = mousePos;
    const Vector3 delta = pointer - mousePos;
    swipeDis = delta.Length();
    if (swipeDis > swipeDistance) {
      const Vector3 u = delta.Normalized();
      const float angleUp = AngleTo(u, Vector3::Up());
      const float angleRight = AngleTo(u, Vector3::Right());
      // Up and down are tested first and own the exact diagonals. A drag of (30, 40) is 36.9
      // degrees from up and counts as up; (40, 30) is 53.1 from up and 36.9 from right, so it
      // counts as right.
      if (angleUp <= 45)
        inputDirection = Vector3::Up();
      else if (angleUp >= 135)
        inputDirection = Vector3::Down();
      else if (angleRight < 45)
        inputDirection = Vector3::Right();
      else if (angleRight >= 135)
        inputDirection = Vector3::Left();
      // The next direction then needs a further swipeDistance of travel; otherwise the distance is
      // still measured from the old start.
      if (updateStartPostion) mousePos = pointer;
      // Ignores the rest of this drag: later calls return false until a new press.
      if (GetOnce) activeInput = false;
    }
    tracking = true;
  }
  if (platform::Input::GetPointerUp()) activeInput = false;

  // Runs on untracked calls too: startPoint and swipeDistance then keep their last values while
  // endPoint follows the pointer.
  record.endPoint = pointer;
  record.preciseDir = (record.endPoint - record.startPoint).Normalized();
  record.angleX = Vector3Extend::GetAngleSigned(Vector3::Right(), record.preciseDir, Vector3::Forward());
  record.angleY = Vector3Extend::GetAngleSigned(Vector3::Up(), record.preciseDir, Vector3::Forward());
  record.direction = inputDirection;
  record.swipeDistance = swipeDis;
  swipe = &record;
  return tracking;
}

}  // namespace OrvoFramework
