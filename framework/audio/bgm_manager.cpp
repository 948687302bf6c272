#include "framework/audio/bgm_manager.h"

#include "framework/audio/audio_manager_setting.h"

namespace OrvoFramework {

void BGMManager::Initialize() {
  if (!AudioManagerSetting::Entity().IsAutoGenerateBGMManager()) return;
  platform::SceneObject::Create(std::string(StaticTypeName())).AddComponent<BGMManager>();  // runs Init
}

void BGMManager::Init() {
  AudioManager::Init();
  const AudioManagerSetting& s = AudioManagerSetting::Entity();
  LoadAudioClip(AUDIO_DIRECTORY_PATH, s.BGMCacheType(), s.IsReleaseBGMCache());
  ChangeBaseVolume(s.BGMBaseVolume());
  if (!s.IsDestroyBGMManager()) sceneObject().engine().MarkSurviveSceneLoad(sceneObject());
}

int BGMManager::_audioPlayerNum() const { return AudioManagerSetting::Entity().BGMAudioPlayerNum(); }

void BGMManager::Play(platform::AudioClip* audioClip, float volumeRate, float delay, float pitch, bool isLoop,
                      bool allowsDuplicate) {
  if (!allowsDuplicate) Stop();
  RunPlayer(audioClip, volumeRate, delay, pitch, isLoop);
}

void BGMManager::Play(std::string_view audioPath, float volumeRate, float delay, float pitch, bool isLoop,
                      bool allowsDuplicate) {
  if (!allowsDuplicate) Stop();
  RunPlayer(audioPath, volumeRate, delay, pitch, isLoop);
}

}  // namespace OrvoFramework
