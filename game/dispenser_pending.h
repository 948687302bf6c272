#pragma once
// TEMPORARY: stand-ins for the level types that the front desk and the game panel call, until
// they land on main; then this file goes and the real headers are included. The level is the one
// placed in the scene under "LevelParent"; "showing" it again empties its cup.

#include "game/dispenser/cup.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include "framework/core/mono_singleton.h"
#include "platform/scene/component.h"
#include "platform/store/store.h"

class LevelBehaviour : public platform::Component {
  SL_COMPONENT(LevelBehaviour)
 public:
  platform::Ref<Cup> cup;
};

class LevelManager : public OrvoFramework::MonoSingleton<LevelManager> {
  SL_COMPONENT(LevelManager)
 public:
  platform::Ref<LevelBehaviour> currentLevel;
  int levelNumber() const {
    return platform::KeyValueStore::HasCurrent() ? platform::KeyValueStore::Current().GetInt("Level", 1) : 1;
  }
  void ShowLevel(int = -1) {
    if (currentLevel && currentLevel->cup) currentLevel->cup->Init();
  }
  void Init() override {
    platform::SceneObject* parent = sceneObject().engine().FindObject("LevelParent");
    if (!parent || parent->childCount() == 0) return;
    platform::SceneObject& level = parent->GetChild(0);
    LevelBehaviour* behaviour = level.GetComponent<LevelBehaviour>();
    if (!behaviour) behaviour = &level.AddComponent<LevelBehaviour>();
    behaviour->cup = level.GetComponentInChildren<Cup>(true);
    currentLevel = behaviour;
  }
};
