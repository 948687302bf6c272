#pragma once
// The pace of the game clock. The engine's time scale is the product of the factors a player
// controls, and it is set here and nowhere else: the pause (0 while paused) times the
// dispenser's speed (1, or kFastSpeed while the speed button is on). Physics keeps its fixed
// step; a faster clock runs more steps in a frame, so a run stays reproducible.

#include "framework/core/mono_singleton.h"

class GameClock final : public OrvoFramework::MonoSingleton<GameClock> {
  SL_COMPONENT(GameClock)

 public:
  static constexpr float kFastSpeed = 3;

  // Fast forward on (kFastSpeed) or off (1).
  void SetFast(bool fast);
  bool fast() const { return _speed != 1; }
  // The clock stands still while paused, whatever the speed; resuming brings the speed back.
  void SetPaused(bool paused);
  bool paused() const { return _paused; }
  // What the engine's time scale is set to.
  float timeScale() const { return _paused ? 0 : _speed; }

 private:
  void Apply() const;

  float _speed = 1;
  bool _paused = false;
};
