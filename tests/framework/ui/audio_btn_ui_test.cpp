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
    assets.Write("Resources/Icons/SoundOn.svg", kIcon);
    assets.Write("Resources/Icons/SoundOff.svg", kIcon);
    assets.Write("Resources/SoundButton.json", R"({"name": "SoundButton",
        "transform": {"type": "RectTransform"},
        "components": [{"type": "Image"}, {"type": "Button"},
                       {"type": "AudioBtnUI", "audioOnSprite": "Icons/SoundOn", "audioOffSprite": "Icons/SoundOff"}]})");
    Settings(R"({"_bgmAudioPlayerNum": 2, "_seAudioPlayerNum": 2, "_bgmBaseVolume": 0.8})");
  }

  platform::SceneObject& SoundButton() {
    auto* original = ResManager::OrvoInstance()->Load<platform::Template>("SoundButton");
    EXPECT_NE(original, nullptr) << logs.Dump();
    return platform::Instantiate(*original);
  }
  static std::string Shown(platform::SceneObject& button) {
    const auto& sprite = button.GetComponent<platform::Image>()->sprite;
    return sprite ? sprite->resourcePath() : "";
  }
  static void Click(platform::SceneObject& button) {
    button.GetComponent<platform::Button>()->onClick.Invoke();
  }

  platform::KeyValueStore store;  // in memory, kept across runs
};

TEST_F(AudioBtnUITest, AClickSwitchesSoundOffAndOnAndTheChoiceIsStored) {
  Start();
  bgm().Play("BGM/theme");
  Frames(1);
  platform::SceneObject& button = SoundButton();
  EXPECT_EQ(Shown(button), "Icons/SoundOn");  // nothing stored: sound is on
  EXPECT_NEAR(Volume(bgm(), 0), 0.8f, 1e-5f);

  Click(button);
  EXPECT_EQ(platform::Store::GetInt("soundIsOn", -1), 0);
  EXPECT_EQ(Shown(button), "Icons/SoundOff");
  EXPECT_EQ(Volume(bgm(), 0), 0);  // the music playing now goes quiet

  Click(button);
  EXPECT_EQ(platform::Store::GetInt("soundIsOn", -1), 1);
  EXPECT_EQ(Shown(button), "Icons/SoundOn");
  EXPECT_NEAR(Volume(bgm(), 0), 0.8f, 1e-5f);  // back to the settings' volume
}

TEST_F(AudioBtnUITest, AStoredOffIsShownAndAppliedWhenTheButtonIsMade) {
  platform::Store::SetInt("soundIsOn", 0);
  Start();
  platform::SceneObject& button = SoundButton();
  EXPECT_EQ(Shown(button), "Icons/SoundOff");
  bgm().Play("BGM/theme");
  se().Play("SE/pop");
  Frames(1);
  EXPECT_EQ(Volume(bgm(), 0), 0);
  EXPECT_EQ(Volume(se(), 0), 0);
}

}  // namespace
