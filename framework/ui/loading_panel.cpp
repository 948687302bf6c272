#include "framework/ui/loading_panel.h"

#include "framework/audio/audio_path.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace OrvoFramework {
namespace {

constexpr std::string_view kImages[] = {".svg", ".png"};

std::vector<std::string>& AlsoAhead() {
  static auto* paths = new std::vector<std::string>();
  return *paths;
}

// The files whose images are decoded ahead after the game scene's: the panels (UI/*.json) that
// the game's start shows over it, in name order, then those named by AlsoDecodeAhead.
std::vector<std::string> FilesAfterScene(platform::Engine& engine) {
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(engine.assetsDir() / "Resources" / "UI", ec))
    if (entry.path().extension() == ".json") files.push_back("UI/" + entry.path().stem().string());
  std::sort(files.begin(), files.end());
  files.insert(files.end(), AlsoAhead().begin(), AlsoAhead().end());
  return files;
}

// Starts decoding the images that `file` names and `started` does not hold yet (a result taken
// is not made again for a later file that names the same image), and adds them to it.
void DecodeImagesAhead(platform::Engine& engine, std::string_view file, std::vector<std::string>& started) {
  const std::type_index sprite = typeid(platform::Sprite);
  for (std::string& path : platform::NamedFiles(engine, file, kImages)) {
    if (std::find(started.begin(), started.end(), path) != started.end()) continue;
    if (auto found = platform::Resources::FileOf(path, sprite)) platform::Sprite::DecodeAhead(*found);
    started.push_back(std::move(path));
  }
}

}  // namespace

void LoadingPanel::AlsoDecodeAhead(std::string path) {
  if (std::find(AlsoAhead().begin(), AlsoAhead().end(), path) == AlsoAhead().end())
    AlsoAhead().push_back(std::move(path));
}

void LoadingPanel::DecodeAhead(const std::string& scene) {
  platform::Engine& engine = sceneObject().engine();
  // One file's worth a frame, so that no frame of this scene reads them all: first the game
  // scene's images (before the first of them are taken), then the audio device and the scene's
  // music, then the images of each file after the scene's.
  if (_aheadStep == 0) {
    DecodeImagesAhead(engine, scene, _aheadImages);
  } else if (_aheadStep == 1) {
    platform::AudioOutput::OpenDeviceAhead();
    for (std::string_view music : {BGMPath::FRONTDESK, BGMPath::DISPENSER})
      if (auto file = platform::Resources::FileOf(music, typeid(platform::AudioClip)))
        platform::AudioClip::DecodeAhead(*file);
    _aheadFiles = FilesAfterScene(engine);
  } else if (size_t(_aheadStep - 2) < _aheadFiles.size()) {
    DecodeImagesAhead(engine, _aheadFiles[size_t(_aheadStep - 2)], _aheadImages);
  } else {
    return;
  }
  ++_aheadStep;
}

void LoadingPanel::OnFrame() {
  if (_isSceneLoading) return;
  // The game scene's images and first music are decoded ahead on worker threads while this scene
  // shows, and the images taken a few a frame as they are ready, instead of all in the frame
  // that builds the scene; the audio device its first sound needs is opened ahead too.
  platform::Engine& engine = sceneObject().engine();
  const auto& scenes = engine.settings().scenes;
  if (kGameSceneIndex < static_cast<int>(scenes.size())) {
    const std::string& scene = scenes[kGameSceneIndex];
    const std::type_index sprite = typeid(platform::Sprite);
    DecodeAhead(scene);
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
