/*
 * Drives a LoadingPanel through hand-stepped engine frames and checks its two jobs: filling the
 * progress bar over 1.5 s before requesting the game scene, and having assets decoded in the
 * background meanwhile. Both tests replace the scene loader with a lambda, so a request is
 * recorded or accepted without a scene being built. Panel time is the step passed to Frame(),
 * while decoding runs in real time, so the second test also waits on the clock.
 */
#include "framework/ui/loading_panel.h"

#include "framework/audio/audio_path.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/wav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace OrvoFramework;

namespace {

TEST(LoadingPanelTest, BarFillsOverOneAndAHalfSecondsThenTheGameSceneIsRequestedOnce) {
  platform::Engine engine;
  engine.settings().scenes = {"Scenes/Loading", "Scenes/Game"};
  std::vector<std::string> loads;
  engine.sceneLoader = [&loads](platform::Engine&, std::string_view path) {
    loads.emplace_back(path);
    return true;
  };
  platform::SceneObject& ui = engine.CreateObject("Canvas");
  ui.AddComponent<platform::Canvas>();
  platform::Image& bar = engine.CreateObject("Bar", &ui.transform()).AddComponent<platform::Image>();
  LoadingPanel& loading = ui.AddComponent<LoadingPanel>();
  loading.loadingProgressBar = bar;
  engine.MarkSurviveSceneLoad(ui);  // so that it keeps running after its request

  // Steps of 0.25 s add up without rounding: five give 1.25 s and a fill of 1.25 / 1.5, about
  // 0.83, with no request yet, and the sixth makes exactly 1.5 s.
  for (int frame = 1; frame <= 5; ++frame) engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.25f / 1.5f);
  EXPECT_TRUE(loads.empty());
  engine.Frame(0.25f);  // 1.5 s reached
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Game"});
  EXPECT_GE(bar.fillAmount, 1.0f);
  // Another 2.5 s on a panel that is still alive: a request repeated on later frames would show up
  // here as further entries.
  for (int frame = 0; frame < 10; ++frame) engine.Frame(0.25f);
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_GE(bar.fillAmount, 1.0f);
}

// While the loading scene shows, the images of the game scene, of the panels and of the files
// the game names (AlsoDecodeAhead), and the game scene's music, are decoded on worker threads:
// once they are, their loads take them without reading a file.
TEST(LoadingPanelTest, DecodesAheadTheImagesThePanelsAndTheGameNameAndTheMusic) {
  sltest::TempAssets assets;
  sltest::LogCapture log;
  platform::render::RegisterRenderComponents();
  platform::RegisterAudio();
  constexpr const char* kSvg =
      R"(<svg width="40" height="20"><rect width="20" height="20" fill="#f00"/></svg>)";
  assets.Write("Resources/Art/Scene.svg", kSvg);
  assets.Write("Resources/Art/Panel.svg", kSvg);
  assets.Write("Resources/Art/Kid.svg", kSvg);
  assets.Write("Resources/Scenes/Game.json", R"({"roots": [{"name": "Art/Scene"}]})");
  assets.Write("Resources/UI/Panel.json", R"({"name": "Panel", "components": [], "note": "Art/Panel"})");
  assets.Write("Resources/Kids/Kid.json", R"({"name": "Kid", "note": "Art/Kid"})");
  const auto music = assets.Write(std::string("Resources/") + std::string(BGMPath::FRONTDESK) + ".wav",
                                  sltest::Wav16(1, 22050, 2205, 8000));
  // Kid.json lies outside the scene and UI folders, and this call is what brings Art/Kid into the
  // decoding; it is made before the panel is created.
  LoadingPanel::AlsoDecodeAhead("Kids/Kid");

  platform::Engine engine(platform::EngineConfig{.assetsDir = assets.dir(), .headless = false});
  engine.settings().scenes = {"Scenes/Loading", "Scenes/Game"};
  engine.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
  engine.CreateObject("Loading").AddComponent<LoadingPanel>();
  const auto file = [&](const char* path) { return assets.dir() / "Resources" / path; };
  const std::filesystem::path images[] = {file("Art/Panel.svg"), file("Art/Kid.svg")};
  const auto decoded = [&] {
    for (const auto& image : images)
      if (!platform::Sprite::DecodedAhead(image)) return false;
    return platform::AudioClip::DecodedAhead(music);
  };
  // Ten steps of 0.01 s make 0.1 s, far from the 1.5 s at which the scene would be requested.
  for (int frame = 0; frame < 10; ++frame) engine.Frame(0.01f);  // every file's step is done
  // The workers finish in their own time, so this polls, giving up after 5000 sleeps of at least 1
  // ms each, that is no sooner than 5 s.
  for (int wait = 0; wait < 5000 && !decoded(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(decoded());
  // With the files gone, the loads below can succeed only from what was decoded ahead.
  for (const auto& image : images) std::filesystem::remove(image);
  std::filesystem::remove(music);
  for (const auto& image : images) {
    SCOPED_TRACE(image.filename().string());
    const auto sprite = platform::Sprite::LoadFile(image);
    ASSERT_TRUE(sprite) << log.Dump();
    // The drawing is 40 units wide, so 80 means two texture pixels per unit.
    EXPECT_EQ(sprite->texture().width(), 80);
  }
  EXPECT_TRUE(platform::AudioClip::LoadWav(music, "frontdesk")) << log.Dump();
  EXPECT_EQ(log.Count(platform::LogLevel::kError), 0u) << log.Dump();
}

}  // namespace
