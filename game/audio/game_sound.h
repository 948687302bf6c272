#pragma once
// The game's music and sound effects, on the framework's audio managers.
//
// Music: the front desk and the dispenser each have a loop; when the station changes the loops
// cross-fade (BGMSwitcher). Effects are asked for where their moment happens (`Effect`), except
// two that follow a state and are kept in step with it once per frame:
//   - the pour loop sounds while an outlet is open and the game clock runs;
//   - the station's music sounds while the music switch is on (so switching it back on, or a
//     station change, starts the right loop).
// The pour loop has a manager of its own (StreamSEManager, one player): the effect manager hands
// its players out strictly in turn, so a loop among its one-shots would be cut by the tenth
// effect after it (the landing drops come many a second). A tap on any button plays the tap
// effect. The managers drop every request while their switch
// is off (AudioBtnUI), so nothing here needs to ask.

#include "framework/audio/audio_manager.h"
#include "framework/audio/se_manager.h"
#include "framework/core/mono_singleton.h"

#include <string_view>

namespace platform {
class Button;
}

// Long-running effects (the pour), on the sound channel and its switch, one player.
class StreamSEManager final : public OrvoFramework::AudioManager<StreamSEManager> {
  SL_COMPONENT(StreamSEManager)

 public:
  static constexpr std::string_view AUDIO_DIRECTORY_PATH = OrvoFramework::SEManager::AUDIO_DIRECTORY_PATH;
  static constexpr std::string_view kChannel = OrvoFramework::SEManager::kChannel;
  static constexpr std::string_view kSwitchKey = OrvoFramework::SEManager::kSwitchKey;

  void Play(std::string_view audioPath, float volumeRate, bool isLoop) {
    RunPlayer(audioPath, volumeRate, 0, 1, isLoop);
  }

 protected:
  void Init() override;
  int _audioPlayerNum() const override { return 1; }
};

class GameSound final : public OrvoFramework::MonoSingleton<GameSound> {
  SL_COMPONENT(GameSound)

 public:
  // Seconds of the cross-fade between the stations' loops.
  static constexpr float kMusicFadeSeconds = 1.0f;
  // Volume rates: music sits under the effects; the landing drops and the stream stay quiet,
  // since they repeat.
  static constexpr float kMusicVolume = 0.55f;
  static constexpr float kPourVolume = 0.45f;
  static constexpr float kDropVolume = 0.35f;

  // Plays a one-shot effect (a path of SEPath) at `volumeRate` and `pitch`.
  static void Effect(std::string_view path, float volumeRate = 1.0f, float pitch = 1.0f);
  // The landing drop of the `n`-th absorbed particle: its pitch steps through five values so
  // that a run of drops patters instead of ticking.
  static void Drop(int n);
  // Loads the clips of the dispenser's effects ahead (a level load), so that the first pour
  // does not read them from disk in its frames.
  static void LoadDispenserClips();

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

 private:
  void OnAnyClick(platform::Button& button);
  void KeepMusic();
  void KeepPour();
  bool AnyOutletOpen();
};
