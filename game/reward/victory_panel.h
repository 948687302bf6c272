#pragma once
// The result panel of a won attempt: darkens the screen, pops in the banner and the Continue
// button with the 400-coin reward, and the stars the attempt earned one after the other.
// Continue flies the coins into the wallet; after the last one has landed the panel animates out
// and hides itself. Every hide completes the level. A replayed earlier level pays no coins: its
// Continue closes the panel at once.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "game/reward/result_panel_steps.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class VictoryPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;
  Widget<platform::Image> PanelBG_Ima{*this, "PanelBG"};
  Widget<platform::Button> ContinueButton_Btn{*this, "ContinueButton"};
  Widget<platform::Image> MoneyIcon_Ima{*this, "ContinueButton/MoneyIcon"};
  Widget<platform::Text> ContinueText_Tex{*this, "ContinueButton/ContinueText"};
  Widget<platform::Text> MoneyNumber_Tex{*this, "ContinueButton/MoneyNumber"};
  Widget<platform::RectTransform> Award_Rec{*this, "Award"};
  Widget<platform::RectTransform> Coin_Rec{*this, "Award/Coin"};
  Widget<platform::Image> CoinBG_Ima{*this, "Award/Coin/CoinBG"};
  Widget<platform::Image> CoinIcon_Ima{*this, "Award/Coin/CoinIcon"};
  Widget<platform::Text> CoinNumber_Tex{*this, "Award/Coin/CoinNumber"};
  Widget<platform::Text> Title_Tex{*this, "Award/Coin/Title"};
  Widget<platform::Image> VictoryBanner_Ima{*this, "VictoryBanner"};
  Widget<platform::Text> VictoryText_Tex{*this, "VictoryBanner/VictoryText"};
  Widget<platform::RectTransform> Stars_Rec{*this, "Stars"};
  Widget<platform::Image> Star1_Ima{*this, "Stars/Star1"};
  Widget<platform::Image> Star2_Ima{*this, "Stars/Star2"};
  Widget<platform::Image> Star3_Ima{*this, "Stars/Star3"};
};

class VictoryPanel final : public VictoryPanelProperty {
  SL_COMPONENT(VictoryPanel)

 public:
  static constexpr int kAward = 400;
  static constexpr float kCoinBgTurnDegrees = 30;  // per 0.5 s loop: 60 degrees a second
  static constexpr float kCoinBgTurnSeconds = 0.5f;
  static constexpr const char* kStarSprite = "UI/Sprites/Star";
  static constexpr const char* kStarEmptySprite = "UI/Sprites/StarEmpty";
  // The stars pop in after the banner, one after the other, each with a little overshoot.
  static constexpr float kFirstStarDelay = 0.25f, kStarStep = 0.2f, kStarPopSeconds = 0.3f;

  // Base creation hook (buttons), then the endless turn of the coin's rays.
  void OnCreate() override;
  void OnContinueButtonBtnClick();
  // Shows `stars` of the three lit (0: the row stays hidden), popping them in one by one.
  void ShowStars(int stars);
  int shownStars() const { return _stars; }

 protected:
  void Show() override;
  void Hide() override;
  void ButtonRegister() override;

 private:
  void Close();

  int awardNumber = 0;
  int _stars = 0;
  ResultPanelSteps::RewardRow _reward;
};
