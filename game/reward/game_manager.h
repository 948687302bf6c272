#pragma once
// The coin wallet: the coin count as an observable integer, loaded from "MoneyNumber" in the
// key-value store when the manager is created and written back on every accepted change, so the
// count survives restarts with no explicit save. Also asks for the target frame rate.

#include "framework/core/bindable_property.h"
#include "framework/core/mono_singleton.h"

#include <string_view>

class GameManager final : public OrvoFramework::MonoSingleton<GameManager> {
  SL_COMPONENT(GameManager)

 public:
  static constexpr std::string_view kMoneyKey = "MoneyNumber";
  static constexpr int kTargetFrameRate = 60;

  // The coin count. Add with AddCoins.
  OrvoFramework::BindableProperty<int> coinNumber;

  // Adds `amount` coins (negative: spends). A count that would leave the range of int stays at
  // its limit, with a warning, so the stored value is always a valid count.
  void AddCoins(int amount);

  // Replaces the base creation step: no one-time Init.
  void OnCreate() override;

 private:
  // Persists the new count; accepts every change.
  bool SaveCoins(int previous, int current);
};
