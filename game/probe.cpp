#include "game/probe.h"

#include <nlohmann/json.hpp>

#include "game/demo/demo_director.h"
#include "game/reward/game_manager.h"
#include "platform/app/state_probe.h"
#include "platform/scene/engine.h"

void InstallGameProbe(platform::Engine&) {
  // The wallet as shown; null before the game scene has made it.
  platform::StateProbe::Set("coins", []() -> nlohmann::json {
    if (!platform::Engine::HasCurrent()) return nullptr;
    GameManager* gm = platform::Engine::Current().FindObjectOfType<GameManager>();
    return gm ? nlohmann::json(gm->coinNumber.Value()) : nlohmann::json(nullptr);
  });
  platform::StateProbe::Set("demo", [] {
    const DemoDirector::Counts& c = DemoDirector::counts();
    return nlohmann::json{{"spawned", c.spawned}, {"returned", c.returned}, {"events", c.events},
                          {"timerTicks", c.timerTicks}};
  });
}
