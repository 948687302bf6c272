#pragma once
// The audio managers' start-up: BGMManager::Initialize and SEManager::Initialize run once per
// run, when the run's first scene is loaded (once the scene before it, if any, is gone and
// before the new scene's objects are built). Managers whose settings let them be destroyed with
// their scene therefore belong to the first scene instead of vanishing in its load.

namespace platform {
class Engine;
}

namespace OrvoFramework {

// Arranges the start-up in `engine`; the app calls it once the engine is up.
void InstallAudioManagerStartUp(platform::Engine& engine);

}  // namespace OrvoFramework
