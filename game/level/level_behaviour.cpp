/*
 * Counts the seconds a level object is in play and ends that play, both governed by the level
 * manager's Playing flag; without a manager neither does anything.
 */
#include "game/level/level_behaviour.h"

#include "game/dispenser/cup.h"
#include "game/level/level_manager.h"
#include "platform/time/time.h"

void LevelBehaviour::VisitFields(platform::FieldVisitor& v) {
  v("cup", cup);
  v("playTime", playTime);
}

LevelBehaviour* LevelBehaviour::Init() {
  playTime = 0;
  return this;
}

void LevelBehaviour::LevelOver(bool /*success*/, const platform::Callback<void()>& action) {
  LevelManager* manager = LevelManager::OrvoInstance();
  if (!manager || !manager->Playing) return;
  // Cleared before the action runs, so a nested call does nothing.
  manager->Playing = false;
  if (action) action();
}

void LevelBehaviour::OnFrame() {
  LevelManager* manager = LevelManager::OrvoInstance();
  if (manager && manager->Playing) playTime += platform::Time::deltaTime();
}
