#pragma once
// The steps the victory and fail panels share: the entrance (darken, pop in), the payout of the
// reward through the coin-fly layer into the wallet, and the exit (brighten, pop out).

#include "platform/core/delegate.h"

#include <initializer_list>

namespace platform {
class Button;
class Image;
class RectTransform;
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

// The press of the reward button: the button is disabled (a second press does nothing), then
// `amount` coins fly from the money icon (its anchored position in its parent's space) to the
// coin counter, each landing share added to the wallet, and `onLanded` runs after the last one.
// False, with the button left disabled, when the coin-fly layer or the coin counter is missing.
bool PayOut(platform::Button& button, platform::RectTransform& moneyIcon, int amount,
            platform::Callback<void()> onLanded);

// The background fades out and every part shrinks to zero over 0.2 s; `onDone` runs when the
// last part has shrunk.
void Exit(platform::Image& background, std::initializer_list<platform::Transform*> parts,
          platform::Callback<void()> onDone);

}  // namespace ResultPanelSteps
