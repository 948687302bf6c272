#pragma once
// The game's fields of the state probe (see the state command of the runner).

#include <nlohmann/json_fwd.hpp>

class AttemptRecord;
class Cup;
namespace platform {
class Engine;
}

// Installs the game's probe providers for a run.
void InstallGameProbe(platform::Engine& engine);

// A cup as the probe and the event log write it: {"amount", "capacity", "ice", "kinds" (the kinds
// it holds, by name), "absorbed", "full"}.
nlohmann::json CupProbe(const Cup& cup);

// The attempt's figures as the probe and the verdict write them: {"poured", "absorbed", "wasted",
// "lineLength"} (particles; world units).
nlohmann::json AttemptProbe(const AttemptRecord& record);
