#include "framework/audio/audio_start_up.h"

#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "platform/scene/engine.h"

#include <memory>

namespace OrvoFramework {

void InstallAudioManagerStartUp(platform::Engine& engine) {
  // A one-shot: the entry stays in the engine's list, inert, after its first call.
  auto done = std::make_shared<bool>(false);
  engine.onSceneUnloaded.Add([done](int) {
    if (*done) return;
    *done = true;
    BGMManager::Initialize();
    SEManager::Initialize();
  });
}

}  // namespace OrvoFramework
