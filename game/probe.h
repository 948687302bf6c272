#pragma once
// The game's fields of the state probe (see the state command of the runner).

namespace platform {
class Engine;
}

// Installs the game's probe providers for a run.
void InstallGameProbe(platform::Engine& engine);
