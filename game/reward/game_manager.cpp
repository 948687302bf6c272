#include "game/reward/game_manager.h"

#include "platform/store/store.h"
#include "platform/time/time.h"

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
