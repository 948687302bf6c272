#pragma once
// The two stations of the game scene, the front desk and the beverage dispenser: one is shown,
// the other hidden, and the rest of the game asks which one is current.

#include "framework/core/mono_singleton.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <string_view>

class GamePanel;

enum class GameScenes : int32_t {
  FrontDeskScene = 0,
  DeverageDispenserScene = 1,
};

// "FrontDesk" or "Dispenser", as the event log and the state probe name the stations.
std::string_view GameScenesName(GameScenes scene);

class GameScenesManager final : public OrvoFramework::MonoSingleton<GameScenesManager> {
  SL_COMPONENT(GameScenesManager)

 public:
  GameScenes currentGameScene = GameScenes::FrontDeskScene;
  platform::Ref<platform::SceneObject> frontDesk;          // set in the scene
  platform::Ref<platform::SceneObject> deverageDispenser;  // set in the scene

  // Shows the front desk (and the coin panel), hides the dispenser, and turns the game panel to
  // its front-desk area.
  void EnterFrontDeskScene();
  // Shows the dispenser, hides the front desk (and the coin panel), and turns the game panel to
  // its dispenser area.
  void EnterDeverageDispenserScene();

  void OnStart() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void Switch(GameScenes scene);
  // The game panel, when it exists.
  static GamePanel* ShownGamePanel();
};
