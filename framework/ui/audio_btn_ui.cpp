#include "framework/ui/audio_btn_ui.h"

#include "framework/audio/audio_manager_setting.h"
#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace OrvoFramework {
namespace {

void ApplySoundVolumes(bool on) {
  const AudioManagerSetting& settings = AudioManagerSetting::Entity();
  if (BGMManager* bgm = BGMManager::OrvoInstance()) bgm->ChangeBaseVolume(on ? settings.BGMBaseVolume() : 0);
  if (SEManager* se = SEManager::OrvoInstance()) se->ChangeBaseVolume(on ? settings.SEBaseVolume() : 0);
}

}  // namespace

bool AudioBtnUI::IsSoundOn() {
  return !platform::KeyValueStore::HasCurrent() || platform::Store::GetInt(kSoundIsOnKey, 1) != 0;
}

void AudioBtnUI::SetSoundOn(bool on) {
  if (platform::KeyValueStore::HasCurrent()) platform::Store::SetInt(kSoundIsOnKey, on ? 1 : 0);
  ApplySoundVolumes(on);
}

void AudioBtnUI::OnCreate() {
  btn = GetComponent<platform::Button>();
  btnImg = GetComponent<platform::Image>();
  if (btn) btn->onClick.Add(this, &AudioBtnUI::OnAudioBtnClick);
  // Managers made after this keep their settings' volumes until the next click.
  if (!IsSoundOn()) ApplySoundVolumes(false);
  ShowSoundState();
}

void AudioBtnUI::OnAudioBtnClick() {
  SetSoundOn(!IsSoundOn());
  ShowSoundState();
}

void AudioBtnUI::ShowSoundState() {
  const platform::Ref<platform::Sprite>& sprite = IsSoundOn() ? audioOnSprite : audioOffSprite;
  if (btnImg && sprite) btnImg->sprite = sprite;
}

void AudioBtnUI::VisitFields(platform::FieldVisitor& v) {
  v("audioOnSprite", audioOnSprite);
  v("audioOffSprite", audioOffSprite);
}

}  // namespace OrvoFramework
