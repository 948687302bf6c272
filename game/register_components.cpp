#include "game/register_components.h"

#include "game/demo/demo_director.h"
#include "game/frontdesk/customer.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/front_desk_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/game_panel.h"
#include "game/level/show_need_drink_number_item.h"
#include "game/start_up_pending.h"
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
  ComponentRegistry::Register<GameScenesManager>();
  ComponentRegistry::Register<Customer>();
  ComponentRegistry::Register<CustomerManager>();
  ComponentRegistry::Register<FrontDeskManager>();
  ComponentRegistry::Register<GamePanel>();
  ComponentRegistry::Register<ShowNeedDrinkNumberItem>();
  ComponentRegistry::Register<GamePanelStartUp>();  // TEMPORARY, see start_up_pending.h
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
