/*
 * Keeps the coin count in an observable property and lets a change listener write it to the store,
 * so code that changes the count needs no save call.
 */
#include "game/reward/game_manager.h"

#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/time/time.h"

#include <limits>
#include <string>

void GameManager::OnCreate() {
  platform::Application::SetTargetFrameRate(kTargetFrameRate);
  // Loaded before the saving listener is registered, so loading writes nothing.
  coinNumber.Value(platform::Store::GetInt(kMoneyKey, 0));
  coinNumber.RegisterOnValueChange(this, &GameManager::SaveCoins);
}

bool GameManager::SaveCoins(int, int current) {
  platform::Store::SetInt(kMoneyKey, current);
  return true;
}

void GameManager::AddCoins(int amount) {
  const int count = coinNumber.Value();
  int sum = 0;
  // The builtin reports overflow and leaves a wrapped sum, which the branch replaces: 2147483647 +
  // 1 stays at 2147483647 instead of turning negative.
  if (__builtin_add_overflow(count, amount, &sum)) {
    sum = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    platform::log::Warning("GameManager: " + std::to_string(count) + " coins and " + std::to_string(amount) +
                           " more go beyond the largest count; the count stays at " + std::to_string(sum));
  }
  coinNumber.Value(sum);
}
