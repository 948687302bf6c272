#include "game/probe.h"

#include <nlohmann/json.hpp>

#include "game/demo/demo_director.h"
#include "platform/app/state_probe.h"

void InstallGameProbe(platform::Engine&) {
  platform::StateProbe::Set("demo", [] {
    const DemoDirector::Counts& c = DemoDirector::counts();
    return nlohmann::json{{"spawned", c.spawned}, {"returned", c.returned}, {"events", c.events},
                          {"timerTicks", c.timerTicks}};
  });
}
