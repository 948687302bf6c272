#pragma once
// The toggle button of one of the player's switches, chosen by `target`:
//   Sound      sound effects (SEManager's switch, stored under "soundIsOn")
//   Music      music (BGMManager's switch, stored under "musicIsOn")
//   Vibration  the haptics service's own switch ("VibratorEnable")
// Each is on when nothing is stored. A click flips the switch at once (switching sound or music
// off stops what sounds on that channel, and nothing plays on it until it is back on) and the
// button's image shows `audioOnSprite` or `audioOffSprite`. When the button is created it shows
// the stored state.

#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <string_view>

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace OrvoFramework {

class AudioBtnUI final : public platform::Component {
  SL_COMPONENT(AudioBtnUI)

 public:
  enum class Target : int32_t { Sound = 0, Music = 1, Vibration = 2 };

  static constexpr std::string_view kSoundIsOnKey = "soundIsOn";
  static constexpr std::string_view kMusicIsOnKey = "musicIsOn";

  Target target = Target::Sound;
  platform::Ref<platform::Sprite> audioOnSprite;
  platform::Ref<platform::Sprite> audioOffSprite;

  // A switch's stored state (on without a store or a stored value).
  static bool IsOn(Target target);
  // Stores the switch and applies it.
  static void SetOn(Target target, bool on);

  // Takes the button and image of its own object and attaches the click handler.
  void OnCreate() override;
  void VisitFields(platform::FieldVisitor& v) override;
  // Shows the picture of the stored state (also after a flip made elsewhere).
  void ShowSoundState();

 private:
  void OnAudioBtnClick();

  platform::Ref<platform::Button> btn;
  platform::Ref<platform::Image> btnImg;
};

}  // namespace OrvoFramework
