/*
 * Ties one button to a switch owned by the sound manager, the music manager or the haptics
 * service. The component keeps no on/off state of its own: a click reads the switch, writes the
 * opposite, then reads it again to pick the picture.
 */
#include "framework/ui/audio_btn_ui.h"

#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "platform/services/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace OrvoFramework {

// Each key is declared here and in its manager; changing one side alone stops the build.
static_assert(AudioBtnUI::kSoundIsOnKey == SEManager::kSwitchKey);
static_assert(AudioBtnUI::kMusicIsOnKey == BGMManager::kSwitchKey);

bool AudioBtnUI::IsOn(Target target) {
  switch (target) {
    case Target::Sound:
      return SEManager::IsOn();
    case Target::Music:
      return BGMManager::IsOn();
    case Target::Vibration:
      return platform::Haptics::IsEnabled();
  }
  // Reached only when the target is none of the three enumerators; SetOn ignores such a value.
  return true;
}

void AudioBtnUI::SetOn(Target target, bool on) {
  switch (target) {
    case Target::Sound:
      SEManager::SetOn(on);
      break;
    case Target::Music:
      BGMManager::SetOn(on);
      break;
    case Target::Vibration:
      platform::Haptics::SetEnabled(on);
      break;
  }
}

void AudioBtnUI::OnCreate() {
  btn = GetComponent<platform::Button>();
  btnImg = GetComponent<platform::Image>();
  if (btn) btn->onClick.Add(this, &AudioBtnUI::OnAudioBtnClick);
  ShowSoundState();
}

void AudioBtnUI::OnAudioBtnClick() {
  SetOn(target, !IsOn(target));
  ShowSoundState();
}

void AudioBtnUI::ShowSoundState() {
  const platform::Ref<platform::Sprite>& sprite = IsOn(target) ? audioOnSprite : audioOffSprite;
  // An unset sprite leaves the previous picture showing.
  if (btnImg && sprite) btnImg->sprite = sprite;
}

void AudioBtnUI::VisitFields(platform::FieldVisitor& v) {
  v("target", target);
  v("audioOnSprite", audioOnSprite);
  v("audioOffSprite", audioOffSprite);
}

}  // namespace OrvoFramework
