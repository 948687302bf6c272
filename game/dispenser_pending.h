#pragma once
// TEMPORARY: stand-ins for the dispenser's and the levels' types that the front desk and the game
// panel call, until those land on main; then this file goes and the real headers are included.
// The stand-ins keep no state that the game would show: no level is built, no cup fills.

#include <cstdint>
#include <string_view>

#include "framework/core/mono_singleton.h"
#include "platform/scene/component.h"
#include "platform/store/store.h"

enum class DrinkName : int32_t {
  CocaCola = 0, CocaColaLight = 1, Fanta = 2, Sprite = 3, Sinkist = 4, Onanpai = 5, RedBull = 6, UalleLight = 7, Ice = 8,
};

inline std::string_view DrinkNameText(DrinkName d) {
  constexpr std::string_view names[] = {"CocaCola", "CocaColaLight", "Fanta",      "Sprite", "Sinkist",
                                        "Onanpai",  "RedBull",       "UalleLight", "Ice"};
  const auto i = static_cast<int32_t>(d);
  return i >= 0 && i <= 8 ? names[i] : std::string_view{};
}

class Cup : public platform::Component {
  SL_COMPONENT(Cup)
 public:
  bool haveIce = false;
};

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
  void ShowLevel(int = -1) {}
};

class DrawLine : public OrvoFramework::MonoSingleton<DrawLine> {
  SL_COMPONENT(DrawLine)
 public:
  void ClearAll() {}
};

class WaterOutletManager : public OrvoFramework::MonoSingleton<WaterOutletManager> {
  SL_COMPONENT(WaterOutletManager)
 public:
  void CloseAllOutlet() {}
};
