#pragma once
// The player's settings: three switches, each the framework's toggle button (AudioBtnUI) for
// sound effects, music and vibration. A flip takes effect at once and is kept in the store (see
// AudioBtnUI); OK closes the panel. Opened from the desk's settings button and from the pause
// panel.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class SettingsPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;
  Widget<platform::Image> PanelBG_Ima{*this, "PanelBG"};
  Widget<platform::Image> Window_Ima{*this, "Window"};
  Widget<platform::Text> Title_Tex{*this, "Window/Title"};
  Widget<platform::Button> SoundToggle_Btn{*this, "Window/SoundToggle"};
  Widget<platform::Button> MusicToggle_Btn{*this, "Window/MusicToggle"};
  Widget<platform::Button> VibrationToggle_Btn{*this, "Window/VibrationToggle"};
  Widget<platform::Button> CloseBtn_Btn{*this, "Window/CloseBtn"};
};

class SettingsPanel final : public SettingsPanelProperty {
  SL_COMPONENT(SettingsPanel)

 protected:
  // Each switch shows its stored state (it may have changed since the panel was last open).
  void Show() override;
  void ButtonRegister() override;

 private:
  void OnCloseBtnBtnClick();
};
