#pragma once
// The sound-effect manager: players for sound effects (SE). A request for an effect that the
// same effect started only a few hundredths of a second ago is dropped or played quieter (see
// AdjustVolumeRate), so that a burst of identical requests does not pile up into one loud sound.

#include "framework/audio/audio_manager.h"

#include <string_view>

namespace OrvoFramework {

class SEManager final : public AudioManager<SEManager> {
  SL_COMPONENT(SEManager)

 public:
  // The resource folder of the effect clips.
  static constexpr std::string_view AUDIO_DIRECTORY_PATH = "SE";
  // The event log's channel of its playbacks, and the store key of its on/off switch.
  static constexpr std::string_view kChannel = "sound";
  static constexpr std::string_view kSwitchKey = "soundIsOn";

  // Start-up: creates a scene object "SEManager" with the manager when the settings ask for it.
  static void Initialize();

  // `callback` runs when the effect ends by itself; a dropped request never runs it.
  void Play(platform::AudioClip& audioClip, float volumeRate = 1.0f, float delay = 0.0f, float pitch = 1.0f,
            bool isLoop = false, Action callback = {});
  void Play(std::string_view audioPath, float volumeRate = 1.0f, float delay = 0.0f, float pitch = 1.0f,
            bool isLoop = false, Action callback = {});

 protected:
  void Init() override;
  int _audioPlayerNum() const override;

 private:
  // The rate to play a new request of the named effect at; 0 drops it. Every player of that
  // effect with a volume above 0 counts by its age (played time, plus the delay waited while it
  // is still in its delay): up to 0.025 s drops the request, up to 0.05 s multiplies the rate by
  // 0.8, up to 0.1 s by 0.9.
  float AdjustVolumeRate(float volumeRate, std::string_view audioPathOrName) const;

  bool _shouldAdjustVolumeRate = true;
};

}  // namespace OrvoFramework
