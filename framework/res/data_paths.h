#pragma once
// The folders of the data-file store, from the current engine's configuration.

#include "platform/scene/engine.h"

#include <filesystem>

namespace OrvoFramework {

struct DataPaths {
  // Where saved data lives: the run's persistent data folder ("" when the run has none).
  static std::filesystem::path persistentDataPath() { return platform::Engine::Current().config().dataDir; }
  // Read-only files shipped beside the resources: <assets>/Data.
  static std::filesystem::path streamingAssetsPath() {
    return platform::Engine::Current().assetsDir() / "Data";
  }
  // The application's own data: the assets folder, which holds Resources/.
  static std::filesystem::path dataPath() { return platform::Engine::Current().assetsDir(); }
};

}  // namespace OrvoFramework
