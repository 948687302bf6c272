/*
 * Both setters store their own factor and then push the product, so resuming from 0 restores 3.
 */
#include "game/level/game_clock.h"

#include "platform/time/time.h"

void GameClock::SetFast(bool fast) {
  _speed = fast ? kFastSpeed : 1;
  Apply();
}

void GameClock::SetPaused(bool paused) {
  _paused = paused;
  Apply();
}

void GameClock::Apply() const { platform::Time::SetTimeScale(timeScale()); }
