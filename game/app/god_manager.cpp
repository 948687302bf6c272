#include "game/app/god_manager.h"

#include "game/level/level_manager.h"
#include "game/reward/game_manager.h"
#include "platform/input/input.h"

#include <limits>

void GodManager::OnFrame() {
  using platform::Input;
  using platform::Key;
  // Each key on its own, in this order, so that all four can act in one frame.
  if (Input::GetKeyDown(Key::kN)) {
    if (LevelManager* levels = LevelManager::OrvoInstance())
      if (LevelManager* next = levels->LevelCompleted()) next->ShowLevel();
  }
  if (Input::GetKeyDown(Key::kL)) {
    if (LevelManager* levels = LevelManager::OrvoInstance()) {
      // The lowest int has no level before it: it stays (a hand-edited store can hold it).
      const int level = levels->levelNumber();
      levels->SetLevelNumber(level == std::numeric_limits<int>::min() ? level : level - 1);
      levels->ShowLevel();
    }
  }
  if (Input::GetKeyDown(Key::kR)) {
    if (LevelManager* levels = LevelManager::OrvoInstance()) levels->ShowLevel();
  }
  if (Input::GetKeyDown(Key::kC)) {
    if (GameManager* gm = GameManager::OrvoInstance()) gm->AddCoins(kCoinGift);
  }
}
