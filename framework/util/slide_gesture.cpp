/*
 * Turns the pointer's position into a difference from the previous frame and passes it to OnSlide,
 * which is invoked exactly once on either path through OnFrame.
 */
#include "framework/util/slide_gesture.h"

#include "framework/util/swipe_screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"

namespace OrvoFramework {

using platform::Vector3;

namespace {
constexpr float kReferenceWidth = 750;
constexpr float kReferenceHeight = 1334;
}  // namespace

void SlideGesture::OnFrame() {
  const Vector3 p = SwipeScreen::PointerPosition();
  if (platform::Input::GetPointerDown()) {
    _down = true;
    // Starting from the current position makes the press frame itself report zero movement.
    _downPos = p;
  }
  if (platform::Input::GetPointerUp()) {
    _down = false;
  } else if (_down) {
    const platform::Vector2 screen = platform::Engine::Current().screenSize();
    // On a screen 1500 pixels wide, a 30 pixel move gives 30 * 750 / 1500 = 15 units.
    OnSlide.Invoke({(p.x - _downPos.x) * kReferenceWidth / screen.x,
                    (p.y - _downPos.y) * kReferenceHeight / screen.y, p.z - _downPos.z});
    _downPos = p;
    return;
  }
  OnSlide.Invoke(Vector3::Zero());
}

}  // namespace OrvoFramework
