#pragma once
// The steps the victory and fail panels share: the entrance (darken, pop in), the payout of the
// reward through the coin-fly layer into the wallet, and the exit (brighten, pop out).

#include "platform/core/delegate.h"
#include "platform/math/vector.h"

#include <initializer_list>
#include <optional>

namespace platform {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace platform

namespace ResultPanelSteps {

constexpr float kBackgroundAlpha = 0.6f;
constexpr float kFadeInSeconds = 0.3f;
constexpr float kPopSeconds = 0.2f;
constexpr float kPayoutSeconds = 1.0f;

// Transparent black, fading to 0.6 over 0.3 s; every part scaled to zero and popped in over 0.2 s,
// all starting this frame.
void Enter(platform::Image& background, std::initializer_list<platform::Transform*> parts);

// The reward of a result panel showing now: `award`, or nothing while an earlier level is
// replayed (a replay pays no coins).
int Award(int award);

// The press of the reward button: the button is disabled (a second press does nothing), then
// `amount` coins fly from the money icon (its anchored position in its parent's space) to the
// coin counter, each landing share added to the wallet, and `onLanded` runs after the last one.
// False, with the button left disabled, when the coin-fly layer or the coin counter is missing.
// Without coins (`amount` 0 or less) nothing flies and `onLanded` runs at once.
bool PayOut(platform::Button& button, platform::RectTransform& moneyIcon, int amount,
            platform::Callback<void()> onLanded);

// The background fades out and every part shrinks to zero over 0.2 s; `onDone` runs when the
// last part has shrunk.
void Exit(platform::Image& background, std::initializer_list<platform::Transform*> parts,
          platform::Callback<void()> onDone);

// The reward on a result panel's button: its label, the coin icon and the amount beside it.
// Without a reward the icon and the amount are hidden and the label moves to the button's middle;
// with one, all three are as the template placed them.
class RewardRow {
 public:
  void Show(platform::Text* label, platform::Image* icon, platform::Text* amount, int award);

 private:
  std::optional<platform::Vector2> _labelAt;  // the label's place in the template
};

}  // namespace ResultPanelSteps
