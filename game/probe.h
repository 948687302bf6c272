#pragma once
// The game's fields of the state probe (see the state command of the runner).

#include <nlohmann/json_fwd.hpp>

class Cup;
namespace platform {
class Engine;
}

// Installs the game's probe providers for a run.
void InstallGameProbe(platform::Engine& engine);

// A cup as the probe and the event log write it: {"amount", "capacity", "ice", "kinds" (the kinds
// it holds, by name), "absorbed", "full"}.
nlohmann::json CupProbe(const Cup& cup);
