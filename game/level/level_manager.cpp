/*
 * Keeps the player's level number and builds the level object that goes with it. Two numbers work
 * together: the stored level number, and a replay choice that counts only while it is below the
 * stored one; playingLevel() settles which applies. Each has its own subscribers, and a change of
 * the stored number tells both groups. ShowLevel places its object under the parent that Init
 * found, and a win or a loss stops play and drops the choice.
 */
#include "game/level/level_manager.h"

#include "framework/pool/object_pool_manager.h"
#include "framework/res/res_manager.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/water_ball.h"
#include "game/level/level_behaviour.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/store/store.h"

#include <limits>

int LevelManager::TemplateNumber(int number) {
  if (number <= kTemplateCount) return number;
  // From 12 on the numbers wrap: 12 gives 0 % 11 + 1 = 1, 22 gives 10 % 11 + 1 = 11, and 23 starts
  // again at 1.
  return (number - (kTemplateCount + 1)) % kTemplateCount + 1;
}

void LevelManager::Init() {
  platform::SceneObject* parent = sceneObject().engine().FindObject(kLevelParentName);
  if (!parent) return;
  levelParent = parent->transform();
  // A level the scene already holds (the dispenser is playable before anything builds one) is the
  // current level, so that the first ShowLevel replaces it instead of adding a second cup.
  if (!currentLevel) currentLevel = parent->GetComponentInChildren<LevelBehaviour>();
}

int LevelManager::levelNumber() {
  if (_levelNumber == 0) _levelNumber = platform::Store::GetInt(kLevelKey, 1);
  return _levelNumber;
}

void LevelManager::SetLevelNumber(int value) {
  _levelNumber = value;
  platform::Store::SetInt(kLevelKey, value);
  if (!_onLevelNumberAltered.Empty()) _onLevelNumberAltered.Invoke(std::to_string(value));
  // The level played next can follow from the level number, so its subscribers are told as well.
  if (!_onPlayingLevelAltered.Empty()) _onPlayingLevelAltered.Invoke(std::to_string(playingLevel()));
}

void LevelManager::OnPlayingLevelAltered(LevelNumberCallback action) {
  if (!action) return;
  _onPlayingLevelAltered.Add(action);
  action(std::to_string(playingLevel()));
}

void LevelManager::SetReplayLevel(int level) {
  if (level == _replayLevel) return;
  _replayLevel = level;
  if (!_onPlayingLevelAltered.Empty()) _onPlayingLevelAltered.Invoke(std::to_string(playingLevel()));
}

void LevelManager::OnLevelNumberAltered(LevelNumberCallback action) {
  if (!action) return;
  _onLevelNumberAltered.Add(action);
  action(std::to_string(levelNumber()));
}

int LevelManager::playingLevel() {
  // A choice the current level has caught up with (the developer keys move it) is no replay.
  if (_replayLevel >= 1 && _replayLevel < levelNumber()) return _replayLevel;
  return levelNumber();
}

bool LevelManager::ChooseLevel(int number) {
  if (number < 1 || number > levelNumber()) return false;
  // At level 5, choosing 3 keeps 3, choosing 5 keeps 0 (no replay), and 6 was refused above.
  SetReplayLevel(number < levelNumber() ? number : 0);
  return true;
}

void LevelManager::ShowLevel(int number) {
  Playing = true;
  if (number == -1) number = playingLevel();
  if (LevelBehaviour* previous = currentLevel.Get()) platform::Destroy(previous->sceneObject());
  const std::string path = kTemplatePath + std::to_string(TemplateNumber(number));
  const auto* original = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Template>(path);
  if (!original) {
    platform::log::Error("Not find " + path);
    return;
  }
  platform::SceneObject& level = platform::Instantiate(*original, levelParent.Get());
  LevelBehaviour* behaviour = level.GetComponent<LevelBehaviour>();
  if (!behaviour) {
    platform::log::Error(path + " has no LevelBehaviour on its root");
    return;
  }
  currentLevel = behaviour;
  behaviour->playTime = 0;
  // The particles of the pours are built with the level, not one by one in its first pour.
  if (auto* pools = OrvoFramework::ObjectPoolManager::OrvoInstance())
    pools->FillPool(WaterBall::kTemplatePath);
  GameSound::LoadDispenserClips();
}

LevelManager* LevelManager::LevelCompleted() {
  Playing = false;
  // Asked before the choice is dropped, since replaying() depends on it; a replayed win ends here
  // and leaves the number alone.
  if (replaying()) {
    SetReplayLevel(0);
    return OrvoInstance();
  }
  // A choice of 5 at level 5 is no replay, but it would become one once the number rises to 6, so
  // it is dropped first.
  SetReplayLevel(0);
  int number = levelNumber();
  // Adding one to the largest int would overflow, which is undefined.
  if (number < std::numeric_limits<int>::max())
    ++number;
  else
    platform::log::Warning("LevelManager: level " + std::to_string(number) +
                           " is the largest level number; it stays the current level");
  SetLevelNumber(number);
  return OrvoInstance();
}

LevelManager* LevelManager::LevelFailed() {
  Playing = false;
  SetReplayLevel(0);
  return OrvoInstance();
}
