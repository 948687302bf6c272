/*
 * Drives the toggle buttons for sound, music and vibration through their click event and checks
 * the results in three places: the icon shown, the stored integer and the audio channels. The
 * fixture writes two icons and one button template per target, and the tests instantiate these
 * through ResManager after Start. What a test stores before Start plays the part of a setting left
 * by an earlier run.
 */
#include "framework/ui/audio_btn_ui.h"

#include "framework/res/res_manager.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/scene/template.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_components.h"
#include "tests/framework/audio/audio_fixture.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;

namespace {

constexpr const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fff"/></svg>)";

class AudioBtnUITest : public sltest::AudioTest {
 protected:
  AudioBtnUITest() {
    platform::RegisterUiComponents();
    platform::render::RegisterRenderComponents();
    assets.Write("Resources/Icons/On.svg", kIcon);
    assets.Write("Resources/Icons/Off.svg", kIcon);
    // Writes Toggle0.json to Toggle2.json, which differ only in the target number. Toggle()
    // rebuilds the file name from the enum value, so the numbering here has to match the
    // enumeration.
    for (int target = 0; target < 3; ++target) {
      assets.Write("Resources/Toggle" + std::to_string(target) + ".json",
                   R"({"name": "Toggle", "transform": {"type": "RectTransform"},
                       "components": [{"type": "Image"}, {"type": "Button"},
                                      {"type": "AudioBtnUI", "target": )" +
                       std::to_string(target) +
                       R"(, "audioOnSprite": "Icons/On", "audioOffSprite": "Icons/Off"}]})");
    }
    Settings(R"({"_bgmAudioPlayerNum": 2, "_seAudioPlayerNum": 2})");
  }

  platform::SceneObject& Toggle(AudioBtnUI::Target target) {
    auto* original = ResManager::OrvoInstance()->Load<platform::Template>(
        "Toggle" + std::to_string(static_cast<int>(target)));
    EXPECT_NE(original, nullptr) << logs.Dump();
    return platform::Instantiate(*original);
  }
  // Identifies the icon by the path it was loaded from, and gives an empty string when the image
  // has no sprite.
  static std::string Shown(platform::SceneObject& button) {
    const auto& sprite = button.GetComponent<platform::Image>()->sprite;
    return sprite ? sprite->resourcePath() : "";
  }
  // Invokes the button's listeners directly, so no pointer position or raycast is involved.
  static void Click(platform::SceneObject& button) {
    button.GetComponent<platform::Button>()->onClick.Invoke();
  }

  platform::KeyValueStore store;  // in memory, kept across runs
};

// Each toggle flips its own switch, stores it under its own key and leaves the others alone.
TEST_F(AudioBtnUITest, EachToggleFlipsAndStoresItsOwnSwitchOnly) {
  struct Case {
    AudioBtnUI::Target target;
    const char* key;
  };
  for (const Case& c :
       {Case{AudioBtnUI::Target::Sound, "soundIsOn"}, Case{AudioBtnUI::Target::Music, "musicIsOn"},
        Case{AudioBtnUI::Target::Vibration, "VibratorEnable"}}) {
    SCOPED_TRACE(c.key);
    // The store outlives each round: the second click leaves a 1 under the round's key, which
    // would break the next round's check that the other keys are absent.
    store.DeleteAll();
    Start();
    platform::SceneObject& button = Toggle(c.target);
    EXPECT_EQ(Shown(button), "Icons/On");  // nothing stored: on
    Click(button);
    // The default of -1 tells a key that was never written from a stored 0, which means off.
    EXPECT_EQ(platform::Store::GetInt(c.key, -1), 0);
    EXPECT_EQ(Shown(button), "Icons/Off");
    EXPECT_FALSE(AudioBtnUI::IsOn(c.target));
    for (const char* other : {"soundIsOn", "musicIsOn", "VibratorEnable"}) {
      // Converted to std::string so that the characters are compared and not the pointers.
      if (std::string(other) == c.key) continue;
      EXPECT_EQ(platform::Store::GetInt(other, -1), -1) << other;
    }
    Click(button);
    EXPECT_EQ(platform::Store::GetInt(c.key, -1), 1);
    EXPECT_EQ(Shown(button), "Icons/On");
  }
}

// Switching a channel off stops what sounds on it, drops its requests until it is back on, and
// leaves the other channel playing.
TEST_F(AudioBtnUITest, AChannelSwitchedOffFallsSilentAndTakesNoRequests) {
  Start();
  bgm().Play("BGM/theme");
  se().Play("SE/Jingle/chime");
  Frames(1);
  platform::SceneObject& sound = Toggle(AudioBtnUI::Target::Sound);
  Click(sound);
  EXPECT_FALSE(se().IsPlaying());
  EXPECT_TRUE(bgm().IsPlaying());
  // Asked for while the channel is off, so it must not start.
  se().Play("SE/pop");
  EXPECT_FALSE(se().IsPlaying());

  platform::SceneObject& music = Toggle(AudioBtnUI::Target::Music);
  Click(music);
  EXPECT_FALSE(bgm().IsPlaying());
  bgm().Play("BGM/theme");
  EXPECT_FALSE(bgm().IsPlaying());

  Click(sound);
  // The channel must accept a request straight after the click, with no frame in between.
  se().Play("SE/pop");
  EXPECT_TRUE(se().IsPlaying());
  EXPECT_FALSE(bgm().IsPlaying());  // turning a switch on starts nothing by itself
}

TEST_F(AudioBtnUITest, AStoredOffIsShownWhenTheButtonIsMadeAndKeepsTheChannelQuiet) {
  // Stored before Start and before the button exists, so both the channel and the icon have to
  // pick it up without a click.
  platform::Store::SetInt("musicIsOn", 0);
  Start();
  platform::SceneObject& button = Toggle(AudioBtnUI::Target::Music);
  EXPECT_EQ(Shown(button), "Icons/Off");
  bgm().Play("BGM/theme");
  se().Play("SE/pop");
  Frames(1);
  EXPECT_FALSE(bgm().IsPlaying());
  EXPECT_TRUE(se().IsPlaying());
}

}  // namespace
