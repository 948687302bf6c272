#include "game/reward/victory_panel.h"

#include "framework/audio/audio_path.h"
#include "game/audio/game_sound.h"
#include "game/level/level_manager.h"
#include "game/reward/result_panel_steps.h"
#include "platform/tween/tweens.h"

#include <string>

void VictoryPanel::OnCreate() {
  VictoryPanelProperty::OnCreate();
  if (platform::Ref<platform::Image> rays = CoinBG_Ima()) {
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
  if (button) button->interactable = true;
  awardNumber = kAward;
  if (platform::Ref<platform::Text> t = CoinNumber_Tex()) t->text = std::to_string(awardNumber);
  if (platform::Ref<platform::Text> t = MoneyNumber_Tex()) t->text = std::to_string(awardNumber);
}

void VictoryPanel::OnContinueButtonBtnClick() {
  platform::Ref<platform::Button> button = ContinueButton_Btn();
  platform::Ref<platform::Image> icon = MoneyIcon_Ima();
  if (!button || !button->interactable || !icon) return;
  ResultPanelSteps::PayOut(*button, icon->rectTransform(), awardNumber, {this, &VictoryPanel::Close});
}

void VictoryPanel::Close() {
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Image> banner = VictoryBanner_Ima();
  platform::Ref<platform::Button> button = ContinueButton_Btn();
  if (!bg) return;
  platform::Ref<VictoryPanel> self(this);
  ResultPanelSteps::Exit(
      *bg, {banner ? &banner->transform() : nullptr, button ? &button->transform() : nullptr}, [self] {
        if (self) self->HidePanel();
      });
}

void VictoryPanel::Hide() {
  VictoryPanelProperty::Hide();
  // Every hide, however it comes about, closes the attempt.
  if (LevelManager* levels = LevelManager::OrvoInstance()) levels->LevelCompleted();
}
