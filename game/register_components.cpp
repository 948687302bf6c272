/*
 * Enters the game's component types in the registry, from the front desk and the panels through
 * rewards to the dispenser, then hands the customer templates' paths to the loading panel. Control
 * runs once from top to bottom, with no branch. Each type is a template argument, so it must be
 * declared by some header included here. The customer templates are numbered from 1 up to and
 * including CustomerManager::kTemplateCount, so the last loop follows that count when it changes.
 */
#include "game/register_components.h"

#include "framework/ui/loading_panel.h"
#include "game/app/data_manager.h"
#include "game/app/game_app.h"
#include "game/app/god_manager.h"
#include "game/app/managers.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/draw_line.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/frontdesk/customer.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/front_desk_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/attempt_record.h"
#include "game/level/game_clock.h"
#include "game/level/game_panel.h"
#include "game/level/game_tutorial.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_hint.h"
#include "game/level/level_manager.h"
#include "game/level/level_number_label.h"
#include "game/level/level_select_panel.h"
#include "game/level/pause_panel.h"
#include "game/level/see_through_card.h"
#include "game/level/settings_panel.h"
#include "game/level/show_need_drink_number_item.h"
#include "game/level/tutorial_panel.h"
#include "game/reward/bezier.h"
#include "game/reward/coin_panel.h"
#include "game/reward/coin_tween_panel.h"
#include "game/reward/fail_panel.h"
#include "game/reward/game_manager.h"
#include "game/reward/victory_panel.h"
#include "platform/scene/component_registry.h"
#include "platform/services/attribution.h"
#include "services/fb_initializer.h"
#include "services/ga_initializer.h"

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<GameScenesManager>();
  ComponentRegistry::Register<GameSound>();
  ComponentRegistry::Register<StreamSEManager>();
  ComponentRegistry::Register<Customer>();
  ComponentRegistry::Register<CustomerManager>();
  ComponentRegistry::Register<FrontDeskManager>();
  ComponentRegistry::Register<GamePanel>();
  ComponentRegistry::Register<SettingsPanel>();
  ComponentRegistry::Register<LevelSelectPanel>();
  ComponentRegistry::Register<PausePanel>();
  ComponentRegistry::Register<GameClock>();
  ComponentRegistry::Register<LevelHint>();
  // The state probe finds this component by type and writes null for its "attempt" field while no
  // instance exists.
  ComponentRegistry::Register<AttemptRecord>();
  ComponentRegistry::Register<ShowNeedDrinkNumberItem>();
  ComponentRegistry::Register<LevelNumberLabel>();
  ComponentRegistry::Register<SeeThroughCard>();
  ComponentRegistry::Register<GameManager>();
  // Follows a curve fixed when the component is created and starts only on Restart, unlike
  // CoinTween below, which reads its target's position again during the flight.
  ComponentRegistry::Register<Bezier>();
  // Declared through another included header, since coin_tween.h is not in the list above.
  ComponentRegistry::Register<CoinTween>();
  ComponentRegistry::Register<GameApp>();
  ComponentRegistry::Register<GodManager>();
  ComponentRegistry::Register<Managers>();
  ComponentRegistry::Register<DataManager>();
  // The concrete panel is what gets registered; its base CoinPanelProperty only holds widget
  // bindings and has no entry of its own.
  ComponentRegistry::Register<CoinPanel>();
  ComponentRegistry::Register<CoinTweenPanel>();
  ComponentRegistry::Register<VictoryPanel>();
  ComponentRegistry::Register<FailPanel>();
  ComponentRegistry::Register<GAInitializer>();
  ComponentRegistry::Register<FBInitializer>();
  ComponentRegistry::Register<AppTrackingTransparencyExample>();
  platform::RegisterServiceComponents();  // the attribution SDK's own component
  ComponentRegistry::Register<WaterBall>();
  ComponentRegistry::Register<Ice>();
  ComponentRegistry::Register<WaterOutlet>();
  ComponentRegistry::Register<WaterOutletManager>();
  ComponentRegistry::Register<PlayerControl>();
  ComponentRegistry::Register<Cup>();
  ComponentRegistry::Register<DrawLine>();
  ComponentRegistry::Register<LevelBehaviour>();
  // While no instance exists, the state probe takes the level number from the store instead, or 1
  // when there is no store.
  ComponentRegistry::Register<LevelManager>();
  ComponentRegistry::Register<TutorialPanel>();
  ComponentRegistry::Register<GameTutorial>();
  // The customers come from templates the code names, which no scene file does: their art is
  // decoded ahead while the loading scene shows, as the scene's is.
  for (int i = 1; i <= CustomerManager::kTemplateCount; ++i)
    OrvoFramework::LoadingPanel::AlsoDecodeAhead(CustomerManager::TemplatePath(i));
}
