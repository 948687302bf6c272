#include "game/app/game_app.h"

#include "framework/core/mono_manager.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/app/god_manager.h"
#include "game/audio/game_sound.h"
#include "game/level/game_panel.h"
#include "game/reward/coin_panel.h"
#include "game/reward/coin_tween_panel.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

void GameApp::OnCreate() {
  RegisterManagers();
  StartGame();
}

void GameApp::Init() { RegisterManagers(); }

void GameApp::RegisterManagers() {
  platform::SceneObject& self = sceneObject();
  // Its activation already asks for the dispatcher, so when the scene holds none the accessor
  // makes one of its own and the MonoManager added next stays a second, unused instance.
  self.AddComponent<GodManager>();
  self.AddComponent<OrvoFramework::MonoManager>();
  self.AddComponent<GameSound>();
  platform::Engine& engine = self.engine();
  engine.CreateObject("ObjectPoolManager").AddComponent<OrvoFramework::ObjectPoolManager>();
  if (platform::SceneObject* ui = engine.FindObject("[UI]")) {
    ui->AddComponent<OrvoFramework::UIManager>();
  } else {
    platform::log::Error("GameApp: the scene has no \"[UI]\" object; no panel can be shown");
  }
}

void GameApp::StartGame() {
  // Without "[UI]" there is no canvas to show panels on (reported when registering).
  if (!sceneObject().engine().FindObject("[UI]")) return;
  OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
  if (!ui) return;
  ui->ShowPanel<GamePanel>(false, false);
  ui->ShowPanel<CoinPanel>(false, false);
  ui->ShowPanel<CoinTweenPanel>(false, false);
}
