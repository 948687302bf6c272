#include "game/register_components.h"

#include "game/demo/demo_director.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/draw_line.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "platform/scene/component_registry.h"

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<DemoDirector>();
  ComponentRegistry::Register<DemoBubble>();
  ComponentRegistry::Register<DemoSceneAdvance>();
  ComponentRegistry::Register<WaterBall>();
  ComponentRegistry::Register<Ice>();
  ComponentRegistry::Register<WaterOutlet>();
  ComponentRegistry::Register<WaterOutletManager>();
  ComponentRegistry::Register<PlayerControl>();
  ComponentRegistry::Register<Cup>();
  ComponentRegistry::Register<DrawLine>();
  ComponentRegistry::Register<LevelBehaviour>();
  ComponentRegistry::Register<LevelManager>();
}
