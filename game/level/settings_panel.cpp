/*
 * Connects the close button and, on each Show, has the three toggles redraw their state through
 * their AudioBtnUI.
 */
#include "game/level/settings_panel.h"

#include "framework/ui/audio_btn_ui.h"

void SettingsPanel::ButtonRegister() {
  if (platform::Ref<platform::Button> b = CloseBtn_Btn())
    b->onClick.Add(this, &SettingsPanel::OnCloseBtnBtnClick);
}

void SettingsPanel::Show() {
  SettingsPanelProperty::Show();
  // A missing toggle, or one without AudioBtnUI, is passed over.
  for (platform::Ref<platform::Button> toggle : {SoundToggle_Btn(), MusicToggle_Btn(), VibrationToggle_Btn()})
    if (toggle)
      if (auto* ui = toggle->GetComponent<OrvoFramework::AudioBtnUI>()) ui->ShowSoundState();
}

void SettingsPanel::OnCloseBtnBtnClick() { HidePanel(); }
