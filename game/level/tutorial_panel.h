#pragma once
// The tutorial's panel: what the tutorial shows over the game while one of its steps is on screen.
//
//   PointAt    the hand taps at a control; around it either the hole mask (a dark cover over the
//              whole screen that closes in on a round hole over the control) or a pulsing halo
//   ShowLine   the hand draws a line from one point to another, leaving a trail of dots, again
//              and again
// Both show a tip card with a short text and a Skip button. Nothing of the panel but the Skip
// button takes a touch: the cover, the halo, the hand and the card let every tap through to what
// lies beneath (the control pointed at among them). Points are in screen pixels (origin top
// left), sizes and offsets in canvas units. The animations run on the game clock.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "platform/core/delegate.h"
#include "platform/math/vector.h"

#include <string_view>

namespace platform {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace platform

class TutorialPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;

  Widget<platform::RectTransform> HoleMask_Rec{*this, "HoleMask"};
  Widget<platform::Image> Halo_Ima{*this, "Halo"};
  Widget<platform::RectTransform> Trail_Rec{*this, "Trail"};
  Widget<platform::Image> Hand_Ima{*this, "Hand"};
  Widget<platform::RectTransform> Tip_Rec{*this, "Tip"};
  Widget<platform::Text> Text_Tex{*this, "Tip/Text"};
  Widget<platform::Button> SkipBtn_Btn{*this, "Tip/SkipBtn"};
};

class TutorialPanel final : public TutorialPanelProperty {
  SL_COMPONENT(TutorialPanel)

 public:
  static constexpr float kHoleOpenSeconds = 0.6f;  // the cover closing in on the hole
  static constexpr float kTapPeriod = 1.2f;        // one tap of the hand, seconds
  static constexpr float kTapLift = 28;            // how far the hand lifts between taps, canvas units
  // One stroke of the line: the hand presses, draws for kDrawSeconds, rests, and starts again.
  static constexpr float kPressSeconds = 0.35f, kDrawSeconds = 1.3f, kRestSeconds = 0.8f;

  // Raised when the Skip button is pressed.
  platform::Delegate<void()> onSkip;

  // The hand taps at `target`, a control of about `size`. With `cover` the hole mask darkens the
  // rest of the screen around a round hole over the control; otherwise the halo rings it. The tip
  // card's centre is at `tipAt`, in the panel's own space. Called again for the same target it
  // only updates the tip: the cover closes in once, when the target first shows or moves.
  void PointAt(platform::Vector2 target, platform::Vector2 size, bool cover, std::string_view tip,
               platform::Vector2 tipAt);
  // The hand draws a line from `from` to `to`; the tip card's centre is at `tipAt` (panel space).
  void ShowLine(platform::Vector2 from, platform::Vector2 to, std::string_view tip, platform::Vector2 tipAt);

  // While `resting` the hand and the line's dots are hidden and the gesture waits; the tip stays.
  void RestHand(bool resting);

  // A point of the screen in the panel's own space: canvas units from the panel's centre, y up.
  platform::Vector2 ToLocal(platform::Vector2 screen) const;
  // The panel's half width and half height, canvas units.
  platform::Vector2 HalfSize() const;

  void OnFrame() override;

 protected:
  void ButtonRegister() override;
  // Hides the pieces and stops the animation, so that the next step starts from nothing.
  void Hide() override;

 private:
  enum class Gesture { kNone, kTap, kLine };

  void SetTip(std::string_view tip, platform::Vector2 local);
  void Place(platform::Transform& piece, platform::Vector2 local);
  void AnimateTap();
  void AnimateLine();
  void ShowTrail(float progress);
  void OnSkipBtnBtnClick();

  Gesture _gesture = Gesture::kNone;
  platform::Vector2 _from, _to;  // panel space; a tap uses _from
  platform::Vector2 _size;
  bool _cover = false;
  bool _resting = false;
  float _clock = 0;  // seconds since the gesture began
};
