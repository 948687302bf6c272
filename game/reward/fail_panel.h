#pragma once
// The result panel of a lost attempt: darkens the screen, pops in the banner, a sad face, the
// reason the drink was wrong and the Restart button with a 100-coin consolation. Restart flies the coins into
// the wallet; after the last one has landed the panel animates out and hides itself. Every hide fails the
// attempt, keeping the level number. A replayed earlier level pays no consolation.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "game/reward/result_panel_steps.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <string_view>

class FailPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;
  Widget<platform::Image> PanelBG_Ima{*this, "PanelBG"};
  Widget<platform::RectTransform> EmojiSadStrokeVariant_Rec{*this, "EmojiSadStrokeVariant"};
  Widget<platform::Button> RestartButton_Btn{*this, "RestartButton"};
  Widget<platform::Text> RestartText_Tex{*this, "RestartButton/RestartText"};
  Widget<platform::Image> MoneyIcon_Ima{*this, "RestartButton/MoneyIcon"};
  Widget<platform::Text> MoneyNumber_Tex{*this, "RestartButton/MoneyNumber"};
  Widget<platform::Image> FailBanner_Ima{*this, "FailBanner"};
  Widget<platform::Text> FailText_Tex{*this, "FailBanner/FailText"};
  Widget<platform::RectTransform> Reason_Rec{*this, "Reason"};
  Widget<platform::Text> ReasonText_Tex{*this, "Reason/ReasonText"};
};

class FailPanel final : public FailPanelProperty {
  SL_COMPONENT(FailPanel)

 public:
  static constexpr int kAward = 100;

  // Says why the drink was wrong, one fault a line; the card stays hidden while `reason` is empty.
  // Every show starts without a reason.
  void ShowReason(std::string_view reason);

 protected:
  void Show() override;
  void Hide() override;
  void ButtonRegister() override;

 private:
  void OnRestartButtonBtnClick();
  void Close();

  int awardNumber = 0;
  ResultPanelSteps::RewardRow _reward;
};
