#pragma once
// The music manager: players for background music (BGM). A request stops the music that is
// sounding unless duplicates are allowed; music loops by default.

#include "framework/audio/audio_manager.h"

#include <string_view>

namespace OrvoFramework {

class BGMManager final : public AudioManager<BGMManager> {
  SL_COMPONENT(BGMManager)

 public:
  // The resource folder of the music clips.
  static constexpr std::string_view AUDIO_DIRECTORY_PATH = "BGM";
  // The event log's channel of its playbacks, and the store key of its on/off switch.
  static constexpr std::string_view kChannel = "music";
  static constexpr std::string_view kSwitchKey = "musicIsOn";

  // Start-up: creates a scene object "BGMManager" with the manager when the settings ask for it.
  static void Initialize();

  // `audioClip` may be null (the player then finishes at its first update, see AudioPlayer).
  void Play(platform::AudioClip* audioClip, float volumeRate = 1.0f, float delay = 0.0f, float pitch = 1.0f,
            bool isLoop = true, bool allowsDuplicate = false);
  // A clip that is not found at `audioPath` is logged as audioPath + " not found".
  void Play(std::string_view audioPath, float volumeRate = 1.0f, float delay = 0.0f, float pitch = 1.0f,
            bool isLoop = true, bool allowsDuplicate = false);

 protected:
  void Init() override;
  int _audioPlayerNum() const override;
};

}  // namespace OrvoFramework
