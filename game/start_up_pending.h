#pragma once
// TEMPORARY: opens the game panel at start until the game's start-up component lands on main
// (it attaches the panel manager to "[UI]" and shows the game's panels in their order).

#include "framework/ui/ui_manager.h"
#include "framework/util/scene_object_extend.h"
#include "game/level/game_panel.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

class GamePanelStartUp : public platform::Component {
  SL_COMPONENT(GamePanelStartUp)

 public:
  void OnCreate() override {
    platform::SceneObject* ui = sceneObject().engine().FindObject("[UI]");
    if (!ui) {
      platform::log::Error("GamePanelStartUp: the scene has no \"[UI]\" object");
      return;
    }
    OrvoFramework::SceneObjectExtend::GetComponentOrAdd<OrvoFramework::UIManager>(*ui);
    if (OrvoFramework::UIManager* manager = OrvoFramework::UIManager::OrvoInstance())
      manager->ShowPanel<GamePanel>(false, false);
  }
};
