#pragma once
// The entry of the game's own logic, placed in the game scene. When created it attaches the
// framework's first managers and opens the panels that stay on screen for the whole run.
// GodManager turns keys into developer shortcuts; Managers and DataManager mark scene objects
// and have no behaviour.

#include "framework/core/mono_singleton.h"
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

// Developer keys, tested once per frame each on its own, in this order: N completes the level and
// builds the next, L goes back one level and builds it, R rebuilds the current level, C adds 1000
// coins.
class GodManager final : public OrvoFramework::MonoSingleton<GodManager> {
  SL_COMPONENT(GodManager)

 public:
  static constexpr int kCoinGift = 1000;
  void OnFrame() override;
};

class Managers final : public platform::Component {
  SL_COMPONENT(Managers)
};

class DataManager final : public platform::Component {
  SL_COMPONENT(DataManager)
};
