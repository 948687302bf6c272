#pragma once
// A run with the audio managers: a throw-away assets folder holding a settings record and a few
// clips of known length, and an engine started over it on demand.

#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "framework/register_components.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/wav.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sltest {

class AudioTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;  // seconds per test frame

  AudioTest() {
    OrvoFramework::RegisterFrameworkComponents();
    Settings(R"({"_bgmAudioPlayerNum": 3, "_seAudioPlayerNum": 10})");
    Clip("SE/pop", 0.1f);
    Clip("SE/Jingle/chime", 0.5f);
    Clip("BGM/theme", 1.0f);
    Clip("BGM/Battle/fight", 1.0f);
  }

  void Settings(const std::string& json) { assets.Write("Resources/AudioManagerSetting.json", json); }
  void Clip(const std::string& path, float seconds) {
    assets.Write("Resources/" + path + ".wav", Wav16(1, 44100, static_cast<int>(seconds * 44100), 8000));
  }
  // Starts a run (after the files are written), ending the previous one first: its managers'
  // destruction must not fall into the new run.
  platform::Engine& Start() {
    engine.reset();
    engine = std::make_unique<platform::Engine>(platform::EngineConfig{.assetsDir = assets.dir()});
    return *engine;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }

  OrvoFramework::BGMManager& bgm() { return *OrvoFramework::BGMManager::OrvoInstance(); }
  OrvoFramework::SEManager& se() { return *OrvoFramework::SEManager::OrvoInstance(); }
  // A manager's audio sources, in player order.
  static std::vector<platform::AudioSource*> Sources(platform::Component& manager) {
    std::vector<platform::AudioSource*> out;
    manager.sceneObject().GetComponents(out);
    return out;
  }
  static float Volume(platform::Component& manager, size_t player) {
    return Sources(manager)[player]->volume();
  }

  TempAssets assets;
  LogCapture logs;
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace sltest
