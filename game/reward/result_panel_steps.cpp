/*
 * Provides the animations and the payout for a result panel. Enter and Exit take a list of parts
 * in which null entries are allowed, so panels can pass optional widgets directly. PayOut connects
 * the coin-fly layer to the wallet and reports back through a callback. Only RewardRow keeps state
 * between calls.
 */
#include "game/reward/result_panel_steps.h"

#include "framework/ui/ui_manager.h"
#include "game/level/level_manager.h"
#include "game/reward/coin_panel.h"
#include "game/reward/coin_tween_panel.h"
#include "game/reward/game_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

namespace ResultPanelSteps {

using platform::Vector3;

void Enter(platform::Image& background, std::initializer_list<platform::Transform*> parts) {
  background.color = platform::Color{0, 0, 0, 0};
  platform::tween::Fade(background, kBackgroundAlpha, kFadeInSeconds);
  for (platform::Transform* t : parts) {
    if (!t) continue;
    t->SetLocalScale({0, 0, 0});
    platform::tween::Scale(*t, Vector3{1, 1, 1}, kPopSeconds);
  }
}

int Award(int award) {
  LevelManager* levels = LevelManager::OrvoInstance();
  // Without a level manager the full award is paid.
  return levels && levels->replaying() ? 0 : award;
}

bool PayOut(platform::Button& button, platform::RectTransform& moneyIcon, int amount,
            platform::Callback<void()> onLanded) {
  button.interactable = false;
  if (amount <= 0) {
    // Runs before PayOut returns, so a caller must be ready for its callback during the call
    // itself.
    if (onLanded) onLanded();
    return true;
  }
  OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
  CoinTweenPanel* coinTweenPanel = nullptr;
  CoinPanel* coinPanel = nullptr;
  if (!ui || !ui->GetPanel(coinTweenPanel) || !coinTweenPanel || !ui->GetPanel(coinPanel) || !coinPanel)
    return false;
  const platform::Vector2 anchored = moneyIcon.anchoredPosition();
  const Vector3 local{anchored.x, anchored.y, 0};
  platform::Transform* parent = moneyIcon.parent();
  // The coin-fly layer expects a world position, so the icon's anchored position goes through its
  // parent's transform.
  const Vector3 start = parent ? parent->TransformPoint(local) : local;
  // An amount of 400 arrives as five additions of 80. The wallet is looked up at each landing, not
  // held during the flight.
  coinTweenPanel->ShowCoins(
      start, coinPanel->CoinTran(), amount, 0,
      [](int received) {
        if (GameManager* gm = GameManager::OrvoInstance()) gm->AddCoins(received);
      },
      onLanded, kPayoutSeconds);
  return true;
}

void Exit(platform::Image& background, std::initializer_list<platform::Transform*> parts,
          platform::Callback<void()> onDone) {
  platform::tween::Fade(background, 0, kPopSeconds);
  platform::Transform* last = nullptr;
  // Finds the last part that is present, since that one carries onDone. For {banner, null, button}
  // it is the button; for {banner, null} it is the banner. A part listed twice at the end would
  // get the callback twice, so list each part once.
  for (platform::Transform* t : parts) last = t ? t : last;
  for (platform::Transform* t : parts) {
    if (!t) continue;
    platform::Tween& shrink = platform::tween::Scale(*t, Vector3{0, 0, 0}, kPopSeconds);
    if (t == last) shrink.OnComplete(onDone);
  }
  // With no part to animate there is no tween to wait for.
  if (!last && onDone) onDone();
}

void RewardRow::Show(platform::Text* label, platform::Image* icon, platform::Text* amount, int award) {
  const bool paid = award > 0;
  if (icon) icon->sceneObject().SetActive(paid);
  if (amount) {
    amount->sceneObject().SetActive(paid);
    amount->text = std::to_string(award);
  }
  platform::RectTransform* rect = label ? platform::RectTransform::Of(label->transform()) : nullptr;
  if (!rect) return;
  // Remembered once, before the first move. A later call would otherwise read the centred position
  // after an unpaid showing and could not restore the template's.
  if (!_labelAt) _labelAt = rect->anchoredPosition();
  rect->SetAnchoredPosition(paid ? *_labelAt : platform::Vector2{0, _labelAt->y});
}

}  // namespace ResultPanelSteps
