#pragma once
// The game's music and sound effects, on the framework's audio managers.
//
// Music: the front desk and the dispenser each have a loop; when the station changes the loops
// cross-fade (BGMSwitcher). Effects are asked for where their moment happens (`Effect`), except
// two that follow a state and are kept in step with it once per frame:
//   - the pour loop sounds while an outlet is open and the game clock runs;
//   - the station's music sounds while the music switch is on (so switching it back on, or a
//     station change, starts the right loop).
// A tap on any button plays the tap effect. The managers drop every request while their switch
// is off (AudioBtnUI), so nothing here needs to ask.

#include "framework/core/mono_singleton.h"

#include <string_view>

namespace platform {
class Button;
}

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

  // Plays a one-shot effect (a path of SEPath) at `volumeRate`.
  static void Effect(std::string_view path, float volumeRate = 1.0f);

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

 private:
  void OnAnyClick(platform::Button& button);
  void KeepMusic();
  void KeepPour();
};
