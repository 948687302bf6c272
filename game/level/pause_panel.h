#pragma once
// The dispenser's pause: while the panel is shown the game clock stands still (time scale 0;
// the scale it had comes back on resume), so liquid, outlets and timers wait and the pour
// falls silent. Resume closes it; Restart closes it and restarts the attempt as the game
// panel's Restart does; Settings opens the settings panel over it.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class PausePanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;
  Widget<platform::Image> PanelBG_Ima{*this, "PanelBG"};
  Widget<platform::Image> Window_Ima{*this, "Window"};
  Widget<platform::Text> Title_Tex{*this, "Window/Title"};
  Widget<platform::Button> ResumeBtn_Btn{*this, "Window/ResumeBtn"};
  Widget<platform::Button> RestartBtn_Btn{*this, "Window/RestartBtn"};
  Widget<platform::Button> SettingsBtn_Btn{*this, "Window/SettingsBtn"};
};

class PausePanel final : public PausePanelProperty {
  SL_COMPONENT(PausePanel)

 public:
  // The game clock is held by a shown pause panel.
  static bool IsPaused();

 protected:
  void Show() override;
  void Hide() override;
  void ButtonRegister() override;

 private:
  void OnResumeBtnBtnClick();
  void OnRestartBtnBtnClick();
  void OnSettingsBtnBtnClick();

  bool _holdsClock = false;
};
