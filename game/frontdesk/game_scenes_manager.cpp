/*
 * Switches the game between the front desk and the dispenser. Both entry methods follow the same
 * path: the coin panel is shown or hidden, Switch records the station, toggles the two scene
 * objects and emits the event, and the game panel turns to the matching area last. OnStart begins
 * at the desk.
 */
#include "game/frontdesk/game_scenes_manager.h"

#include "framework/ui/ui_manager.h"
#include "game/level/game_panel.h"
#include "game/reward/coin_panel.h"
#include "platform/log/event_log.h"

#include <nlohmann/json.hpp>

std::string_view GameScenesName(GameScenes scene) {
  return scene == GameScenes::FrontDeskScene ? "FrontDesk" : "Dispenser";
}

void GameScenesManager::VisitFields(platform::FieldVisitor& v) {
  v("currentGameScene", currentGameScene);
  v("frontDesk", frontDesk);
  v("deverageDispenser", deverageDispenser);
}

void GameScenesManager::OnStart() { EnterFrontDeskScene(); }

void GameScenesManager::EnterFrontDeskScene() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance())
    ui->ShowPanel<CoinPanel>(false, false);
  Switch(GameScenes::FrontDeskScene);
  // The panel may not exist yet; GamePanel::Show picks the front-desk area itself.
  if (GamePanel* panel = ShownGamePanel()) panel->ShowFrontDeskScenePanel();
}

void GameScenesManager::EnterDeverageDispenserScene() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance())
    ui->HidePanel<CoinPanel>(false);
  Switch(GameScenes::DeverageDispenserScene);
  if (GamePanel* panel = ShownGamePanel()) panel->ShowDeverageDispenserScenePanel();
}

GamePanel* GameScenesManager::ShownGamePanel() {
  GamePanel* panel = nullptr;
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->GetPanel(panel);
  return panel;
}

void GameScenesManager::Switch(GameScenes scene) {
  // Set before the objects are toggled, so code that runs on activation already reads the new
  // station.
  currentGameScene = scene;
  const bool atDesk = scene == GameScenes::FrontDeskScene;
  if (frontDesk) frontDesk->SetActive(atDesk);
  if (deverageDispenser) deverageDispenser->SetActive(!atDesk);
  platform::EmitEvent("station", {{"name", GameScenesName(scene)}});
}
