/*
 * Supplies the music side of the shared audio manager: its settings, its number of players, and a
 * Play() that clears the current music before handing the request to RunPlayer().
 */
#include "framework/audio/bgm_manager.h"

#include "framework/audio/audio_manager_setting.h"

namespace OrvoFramework {

void BGMManager::Initialize() { CreateAtStartUp(AudioManagerSetting::Entity().IsAutoGenerateBGMManager()); }

void BGMManager::Init() {
  AudioManager::Init();
  const AudioManagerSetting& s = AudioManagerSetting::Entity();
  ApplySettings(s.BGMCacheType(), s.IsReleaseBGMCache(), s.BGMBaseVolume(), s.IsDestroyBGMManager());
}

int BGMManager::_audioPlayerNum() const { return AudioManagerSetting::Entity().BGMAudioPlayerNum(); }

void BGMManager::Play(platform::AudioClip* audioClip, float volumeRate, float delay, float pitch, bool isLoop,
                      bool allowsDuplicate) {
  if (!allowsDuplicate) Stop();
  RunPlayer(audioClip, volumeRate, delay, pitch, isLoop);
}

void BGMManager::Play(std::string_view audioPath, float volumeRate, float delay, float pitch, bool isLoop,
                      bool allowsDuplicate) {
  // Comes before the path is handed on, so the old music ends even when no clip is found there.
  if (!allowsDuplicate) Stop();
  RunPlayer(audioPath, volumeRate, delay, pitch, isLoop);
}

}  // namespace OrvoFramework
