#include "game/probe.h"

#include <nlohmann/json.hpp>

#include "game/demo/demo_director.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "platform/app/state_probe.h"
#include "platform/scene/engine.h"

namespace {

// The customer at the desk, once it stands there (not while it walks up).
const Customer* CustomerAtDesk() {
  if (!platform::Engine::HasCurrent()) return nullptr;
  const CustomerManager* queue = platform::Engine::Current().FindObjectOfType<CustomerManager>();
  return queue ? queue->CustomerAtDesk() : nullptr;
}

}  // namespace

void InstallGameProbe(platform::Engine&) {
  platform::StateProbe::Set("demo", [] {
    const DemoDirector::Counts& c = DemoDirector::counts();
    return nlohmann::json{{"spawned", c.spawned}, {"returned", c.returned}, {"events", c.events},
                          {"timerTicks", c.timerTicks}};
  });
  platform::StateProbe::Set("station", [] {
    if (!platform::Engine::HasCurrent()) return nlohmann::json();
    const GameScenesManager* scenes = platform::Engine::Current().FindObjectOfType<GameScenesManager>();
    return scenes ? nlohmann::json(GameScenesName(scenes->currentGameScene)) : nlohmann::json();
  });
  platform::StateProbe::Set("order", [] {
    const Customer* customer = CustomerAtDesk();
    return customer ? OrderJson(*customer) : nlohmann::json();
  });
}
