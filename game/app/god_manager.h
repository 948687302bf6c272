#pragma once
// Developer keys, tested once per frame each on its own, in this order: N completes the level and
// builds the next, L goes back one level and builds it, R rebuilds the current level, C adds 1000
// coins.

#include "framework/core/mono_singleton.h"
#include "platform/scene/component.h"

class GodManager final : public OrvoFramework::MonoSingleton<GodManager> {
  SL_COMPONENT(GodManager)

 public:
  static constexpr int kCoinGift = 1000;
  void OnFrame() override;
};
