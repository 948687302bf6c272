/*
 * Runs the fail panel from entrance to exit. Show resets everything a previous showing left behind
 * and fixes the award; a press hands that award to ResultPanelSteps::PayOut, which calls Close
 * once the coins are in, and Close animates out before asking for the hide. ShowReason has to be
 * called after Show, which clears the text.
 */
#include "game/reward/fail_panel.h"

#include "game/level/level_manager.h"

#include <string>

void FailPanel::ButtonRegister() {
  if (platform::Ref<platform::Button> b = RestartButton_Btn())
    b->onClick.Add(this, &FailPanel::OnRestartButtonBtnClick);
}

void FailPanel::Show() {
  FailPanelProperty::Show();
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Button> button = RestartButton_Btn();
  platform::Ref<platform::Image> banner = FailBanner_Ima();
  platform::Ref<platform::RectTransform> emoji = EmojiSadStrokeVariant_Rec();
  platform::Ref<platform::RectTransform> reason = Reason_Rec();
  if (bg) {
    // Absent widgets are passed as null, and Enter skips them.
    ResultPanelSteps::Enter(*bg, {button ? &button->transform() : nullptr,
                                  banner ? &banner->transform() : nullptr, emoji.Get(), reason.Get()});
  }
  ShowReason({});
  // PayOut disabled the button during the previous showing, and the same panel is shown again.
  if (button) button->interactable = true;
  // Fixed here and reused at the press, so the amount paid is the amount displayed.
  awardNumber = ResultPanelSteps::Award(kAward);
  _reward.Show(RestartText_Tex().Get(), MoneyIcon_Ima().Get(), MoneyNumber_Tex().Get(), awardNumber);
}

void FailPanel::ShowReason(std::string_view reason) {
  if (platform::Ref<platform::Text> t = ReasonText_Tex()) t->text = std::string(reason);
  if (platform::Ref<platform::RectTransform> card = Reason_Rec())
    card->sceneObject().SetActive(!reason.empty());
}

void FailPanel::OnRestartButtonBtnClick() {
  platform::Ref<platform::Button> button = RestartButton_Btn();
  platform::Ref<platform::Image> icon = MoneyIcon_Ima();
  // A disabled button means a payout has already begun, so a repeated press must not pay twice.
  if (!button || !button->interactable || !icon) return;
  ResultPanelSteps::PayOut(*button, icon->rectTransform(), awardNumber, {this, &FailPanel::Close});
}

void FailPanel::Close() {
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Image> banner = FailBanner_Ima();
  platform::Ref<platform::RectTransform> emoji = EmojiSadStrokeVariant_Rec();
  platform::Ref<platform::Button> button = RestartButton_Btn();
  platform::Ref<platform::RectTransform> reason = Reason_Rec();
  if (!bg) return;
  // The exit animation finishes later, so the callback checks that the panel still exists.
  platform::Ref<FailPanel> self(this);
  ResultPanelSteps::Exit(*bg,
                         // The button last: its shrink hides the panel.
                         {banner ? &banner->transform() : nullptr, emoji.Get(), reason.Get(),
                          button ? &button->transform() : nullptr},
                         [self] {
                           if (self) self->HidePanel();
                         });
}

void FailPanel::Hide() {
  FailPanelProperty::Hide();
  // Every hide, however it comes about, closes the attempt.
  if (LevelManager* levels = LevelManager::OrvoInstance()) levels->LevelFailed();
}
