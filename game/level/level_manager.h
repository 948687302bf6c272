#pragma once
// The player's level number and the level object at the dispenser (a component singleton).
//
// The number lives in the store under "Level" (1-based, absent means 1) and is cached after the
// first read. ShowLevel builds the level object from the template of that number under the
// scene object "LevelParent", destroying the one before: there are eleven templates,
// "Level/Level1" .. "Level/Level11", and from level 12 on they repeat in order. A won level
// advances the number (LevelCompleted), a lost one keeps it (LevelFailed).
//
// An earlier level can be played again (ChooseLevel, from the level select): the next Start
// builds it instead of the current one, and its result, won or lost, leaves the number as it is
// and ends the replay, so that the player is back on the current level.

#include "framework/core/mono_singleton.h"
#include "platform/core/delegate.h"

#include <cstdint>
#include <string>

class LevelBehaviour;

class LevelManager final : public OrvoFramework::MonoSingleton<LevelManager> {
  SL_COMPONENT(LevelManager)

 public:
  static constexpr const char* kLevelKey = "Level";
  static constexpr const char* kTemplatePath = "Level/Level";  // + the template number
  static constexpr int kTemplateCount = 11;
  static constexpr const char* kLevelParentName = "LevelParent";

  using LevelNumberCallback = platform::Callback<void(const std::string&)>;

  platform::Ref<platform::Transform> levelParent;  // where level objects are made
  platform::Ref<LevelBehaviour> currentLevel;      // the level object made last, or none
  bool Playing = false;                            // a level is in play

  // The template number (1..11) of level `number`: itself up to 11, then 1..11 again from 12.
  // Numbers of 0 or less give themselves, which names no template.
  static int TemplateNumber(int number);

  // The level number, read from the store on first use.
  int levelNumber();
  // Sets the level number, writes it to the store and tells the subscribers.
  void SetLevelNumber(int value);
  // Subscribes `action` to changes of the level number and calls it at once with the current one.
  void OnLevelNumberAltered(LevelNumberCallback action);
  // The same for the level the next Start plays (playingLevel()): it changes with the level
  // number and with a choice in the level select, and when a replay ends.
  void OnPlayingLevelAltered(LevelNumberCallback action);

  // The level the next Start builds, and the one in play: the chosen earlier level, else the
  // current level number.
  int playingLevel();
  // True while an earlier level is chosen or in play.
  bool replaying() { return playingLevel() != levelNumber(); }
  // Chooses level `number` for the next Start: an earlier one (1 .. the current level - 1) is
  // played again, the current one ends a choice. False (nothing changes) for any other number.
  bool ChooseLevel(int number);

  // Builds level `number` (-1: playingLevel()) in place of the previous level object.
  void ShowLevel(int number = -1);
  // The level is won: the number goes up by one (stored at once; the largest int stays, with a
  // warning); a replayed level ends the replay instead. Returns the manager.
  LevelManager* LevelCompleted();
  // The level is lost: the number stays (a replay ends). Returns the manager.
  LevelManager* LevelFailed();
  void PlayStart() { Playing = true; }
  void PlayStop() { Playing = false; }

  // Finds "LevelParent" and a level already below it.
  void Init() override;

 private:
  // Keeps `level` as the chosen earlier level (0: none) and tells the subscribers.
  void SetReplayLevel(int level);

  platform::Delegate<void(const std::string&)> _onLevelNumberAltered;
  platform::Delegate<void(const std::string&)> _onPlayingLevelAltered;
  int32_t _levelNumber = 0;  // 0: not read yet
  int32_t _replayLevel = 0;  // the earlier level chosen to play again; 0: none
};
