/*
 * Plays sound effects while keeping rapid repeats of one effect from piling up in volume. Both
 * Play() overloads first pass the requested rate through AdjustVolumeRate(), which looks at the
 * players already holding that clip and lowers the rate or returns 0.
 */
#include "framework/audio/se_manager.h"

#include "framework/audio/audio_manager_setting.h"

namespace OrvoFramework {
namespace {
// Ages (seconds) of a sounding copy of the same effect, and what they do to a new request.
constexpr float kDropAge = 0.025f;
constexpr float kQuieterAge = 0.05f;
constexpr float kQuieterFactor = 0.8f;
constexpr float kSlightlyQuieterAge = 0.1f;
constexpr float kSlightlyQuieterFactor = 0.9f;
}  // namespace

void SEManager::Initialize() { CreateAtStartUp(AudioManagerSetting::Entity().IsAutoGenerateSEManager()); }

void SEManager::Init() {
  AudioManager::Init();
  const AudioManagerSetting& s = AudioManagerSetting::Entity();
  _shouldAdjustVolumeRate = s.ShouldAdjustSeVolumeRate();
  ApplySettings(s.SECacheType(), s.IsReleaseSECache(), s.SEBaseVolume(), s.IsDestroySEManager());
}

int SEManager::_audioPlayerNum() const { return AudioManagerSetting::Entity().SEAudioPlayerNum(); }

void SEManager::Play(platform::AudioClip& audioClip, float volumeRate, float delay, float pitch, bool isLoop,
                     Action callback) {
  const float rate = AdjustVolumeRate(volumeRate, audioClip.name());
  // A dropped request takes no player and never runs its callback; a requested rate of 0 ends here
  // too.
  if (rate <= 0) return;
  RunPlayer(&audioClip, rate, delay, pitch, isLoop, std::move(callback));
}

void SEManager::Play(std::string_view audioPath, float volumeRate, float delay, float pitch, bool isLoop,
                     Action callback) {
  const float rate = AdjustVolumeRate(volumeRate, audioPath);
  if (rate <= 0) return;
  RunPlayer(audioPath, rate, delay, pitch, isLoop, std::move(callback));
}

float SEManager::AdjustVolumeRate(float volumeRate, std::string_view audioPathOrName) const {
  if (!_shouldAdjustVolumeRate) return volumeRate;
  // Players report clip names, so a path is reduced to a name before comparing.
  const std::string name = PathToName(audioPathOrName);
  float rate = volumeRate;
  for (const AudioPlayer& player : _audioPlayerList) {
    if (player.CurrentAudioName() != name || player.CurrentVolume() <= 0) continue;
    float age = player.PlayedTime();
    // A copy still in its delay has not begun to play, so the time it has waited counts towards
    // its age.
    if (player.CurrentState() == AudioPlayer::State::Delay) age += player.ElapsedDelay();
    if (age <= kDropAge) return 0;
    // Factors multiply across copies: ages 0.04 and 0.08 turn a rate of 1.0 into 0.8 x 0.9 = 0.72.
    // Copies older than 0.1 s change nothing.
    if (age <= kQuieterAge)
      rate *= kQuieterFactor;
    else if (age <= kSlightlyQuieterAge)
      rate *= kSlightlyQuieterFactor;
  }
  return rate;
}

}  // namespace OrvoFramework
