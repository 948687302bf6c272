/*
 * Runs the victory panel: Show resets the widgets and fixes the award, a press pays it out, and
 * Close plays the exit and then asks for the hide. The stars are separate from the shared
 * entrance, because ShowStars gives them their own staggered animation. Show hides them, so the
 * earned number must be set by calling ShowStars afterwards.
 */
#include "game/reward/victory_panel.h"

#include "framework/audio/audio_path.h"
#include "framework/res/res_manager.h"
#include "game/audio/game_sound.h"
#include "game/level/level_manager.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"

#include <algorithm>
#include <string>

void VictoryPanel::OnCreate() {
  VictoryPanelProperty::OnCreate();
  if (platform::Ref<platform::Image> rays = CoinBG_Ima()) {
    // Incremental loops start where the previous one ended (30, 60, 90 degrees), so the linear
    // turn goes on without a jump back.
    platform::tween::Rotate(rays->transform(), {0, 0, kCoinBgTurnDegrees}, kCoinBgTurnSeconds)
        .SetEase(platform::Ease::kLinear)
        .SetLoops(-1, platform::LoopType::kIncremental);
  }
}

void VictoryPanel::ButtonRegister() {
  if (platform::Ref<platform::Button> b = ContinueButton_Btn())
    b->onClick.Add(this, &VictoryPanel::OnContinueButtonBtnClick);
}

void VictoryPanel::Show() {
  VictoryPanelProperty::Show();
  GameSound::Effect(OrvoFramework::SEPath::WIN);
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Button> button = ContinueButton_Btn();
  platform::Ref<platform::Image> banner = VictoryBanner_Ima();
  if (bg) {
    ResultPanelSteps::Enter(
        *bg, {button ? &button->transform() : nullptr, banner ? &banner->transform() : nullptr});
  }
  // Undoes the disabling done by the previous showing's payout.
  if (button) button->interactable = true;
  awardNumber = ResultPanelSteps::Award(kAward);
  if (platform::Ref<platform::Text> t = CoinNumber_Tex()) t->text = std::to_string(awardNumber);
  // A replay has no coins to show: the award in the middle gives way to the stars alone.
  if (platform::Ref<platform::RectTransform> award = Award_Rec())
    award->sceneObject().SetActive(awardNumber > 0);
  _reward.Show(ContinueText_Tex().Get(), MoneyIcon_Ima().Get(), MoneyNumber_Tex().Get(), awardNumber);
  ShowStars(0);
}

void VictoryPanel::ShowStars(int stars) {
  // Out-of-range counts are limited: 5 becomes 3 and -1 becomes 0.
  _stars = std::clamp(stars, 0, 3);
  platform::Ref<platform::RectTransform> row = Stars_Rec();
  if (!row) return;
  row->sceneObject().SetActive(_stars > 0);
  // Close shrinks the whole row to zero, so without this the stars would stay invisible at the
  // next showing.
  row->SetLocalScale({1, 1, 1});
  OrvoFramework::ResManager* res = OrvoFramework::ResManager::OrvoInstance();
  int k = 0;
  for (platform::Ref<platform::Image> star : {Star1_Ima(), Star2_Ima(), Star3_Ima()}) {
    if (!star) continue;
    // With two stars, k = 0 and 1 are lit and k = 2 gets the empty sprite.
    const bool lit = k < _stars;
    star->sprite = res->Load<platform::Sprite>(lit ? kStarSprite : kStarEmptySprite);
    // Show has already started pop-ins through ShowStars(0). They must be stopped before the scale
    // is reset, or two tweens would drive the same star.
    platform::tween::KillTweensOf(star->transform());
    star->transform().SetLocalScale({0, 0, 0});
    // The delays are 0.25, 0.45 and 0.65 s, so the third star finishes at 0.95 s.
    platform::tween::Scale(star->transform(), platform::Vector3{1, 1, 1}, kStarPopSeconds)
        .SetDelay(kFirstStarDelay + kStarStep * static_cast<float>(k))
        .SetEase(platform::Ease::kOutBack);
    ++k;
  }
}

void VictoryPanel::OnContinueButtonBtnClick() {
  platform::Ref<platform::Button> button = ContinueButton_Btn();
  platform::Ref<platform::Image> icon = MoneyIcon_Ima();
  // The button stays disabled from the first press until the next Show, which keeps the award from
  // being paid twice.
  if (!button || !button->interactable || !icon) return;
  // On a replay the award is 0, and PayOut then calls Close immediately.
  ResultPanelSteps::PayOut(*button, icon->rectTransform(), awardNumber, {this, &VictoryPanel::Close});
}

void VictoryPanel::Close() {
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Image> banner = VictoryBanner_Ima();
  platform::Ref<platform::Button> button = ContinueButton_Btn();
  if (!bg) return;
  // Guards the delayed callback against a panel destroyed during the exit animation.
  platform::Ref<VictoryPanel> self(this);
  platform::Ref<platform::RectTransform> stars = Stars_Rec();
  ResultPanelSteps::Exit(
      *bg,
      // The button last: its shrink hides the panel.
      {banner ? &banner->transform() : nullptr, stars.Get(), button ? &button->transform() : nullptr},
      [self] {
        if (self) self->HidePanel();
      });
}

void VictoryPanel::Hide() {
  VictoryPanelProperty::Hide();
  // Every hide, however it comes about, closes the attempt.
  if (LevelManager* levels = LevelManager::OrvoInstance()) levels->LevelCompleted();
}
