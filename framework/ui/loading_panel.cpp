#include "framework/ui/loading_panel.h"

#include "platform/audio/audio_output.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace OrvoFramework {
namespace {

// The images of the game scene, then those of the panels (UI/*.json), which the game's start
// shows over it.
std::vector<std::string> ImagesAhead(platform::Engine& engine, std::string_view scene,
                                     std::span<const std::string_view> images) {
  std::vector<std::string> paths = platform::NamedFiles(engine, scene, images);
  std::error_code ec;
  std::vector<std::string> panels;
  for (const auto& entry : std::filesystem::directory_iterator(engine.assetsDir() / "Resources" / "UI", ec))
    if (entry.path().extension() == ".json") panels.push_back("UI/" + entry.path().stem().string());
  std::sort(panels.begin(), panels.end());
  for (const std::string& panel : panels)
    for (std::string& path : platform::NamedFiles(engine, panel, images))
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  return paths;
}

}  // namespace

void LoadingPanel::OnFrame() {
  if (_isSceneLoading) return;
  // The game scene's images are decoded ahead on worker threads while this scene shows, and
  // taken a few a frame as they are ready, instead of all in the frame that builds the scene;
  // the audio device its first sound needs is opened ahead too.
  platform::Engine& engine = sceneObject().engine();
  const auto& scenes = engine.settings().scenes;
  if (kGameSceneIndex < static_cast<int>(scenes.size())) {
    static constexpr std::string_view kImages[] = {".svg", ".png"};
    const std::string& scene = scenes[kGameSceneIndex];
    const std::type_index sprite = typeid(platform::Sprite);
    if (!_decodingAhead) {
      _decodingAhead = true;
      platform::AudioOutput::OpenDeviceAhead();
      for (const std::string& path : ImagesAhead(engine, scene, kImages))
        if (auto file = platform::Resources::FileOf(path, sprite)) platform::Sprite::DecodeAhead(*file);
    }
    platform::PreloadSceneAssets(engine, scene, sprite, kImages, kImagesPerFrame, [&](std::string_view path) {
      const auto file = platform::Resources::FileOf(path, sprite);
      return !file || platform::Sprite::DecodedAhead(*file);
    });
  }
  _timer += platform::Time::deltaTime();
  if (loadingProgressBar) loadingProgressBar->fillAmount = _timer / kLoadingSeconds;
  if (_timer >= kLoadingSeconds) {
    _isSceneLoading = true;
    sceneObject().engine().LoadScene(kGameSceneIndex);
  }
}

void LoadingPanel::VisitFields(platform::FieldVisitor& v) {
  v("loadingProgressText", loadingProgressText);
  v("loadingProgressBar", loadingProgressBar);
}

}  // namespace OrvoFramework
