#pragma once
// The sound on/off button. A click switches sound off or back on for the player: the choice is
// stored under "soundIsOn" (1 on, 0 off; on when nothing is stored), the music and sound-effect
// managers' base volumes follow it (the settings' volumes, or 0), and the button's image shows
// `audioOnSprite` or `audioOffSprite`. When the button is created it shows, and applies, the
// stored choice.

#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

#include <string_view>

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace OrvoFramework {

class AudioBtnUI final : public platform::Component {
  SL_COMPONENT(AudioBtnUI)

 public:
  static constexpr std::string_view kSoundIsOnKey = "soundIsOn";

  platform::Ref<platform::Sprite> audioOnSprite;
  platform::Ref<platform::Sprite> audioOffSprite;

  // The stored choice (on without a store or a stored value).
  static bool IsSoundOn();
  // Stores the choice and sets both managers' base volumes to match.
  static void SetSoundOn(bool on);

  // Takes the button and image of its own object and attaches the click handler.
  void OnCreate() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void OnAudioBtnClick();
  // Shows the picture of the stored choice.
  void ShowSoundState();

  platform::Ref<platform::Button> btn;
  platform::Ref<platform::Image> btnImg;
};

}  // namespace OrvoFramework
