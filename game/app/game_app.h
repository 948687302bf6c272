#pragma once
// The entry of the game's own logic, placed in the game scene. When created it attaches the
// framework's first managers and opens the panels that stay on screen for the whole run.

#include "platform/scene/component.h"

class GameApp final : public platform::Component {
  SL_COMPONENT(GameApp)

 public:
  void OnCreate() override;

 private:
  // RegisterManagers alone; nothing calls it.
  void Init();
  // GodManager and MonoManager on this object, "ObjectPoolManager", UIManager on "[UI]".
  void RegisterManagers();
  // Shows the game panel, the coin counter and the coin-fly layer, in that order.
  void StartGame();
};
