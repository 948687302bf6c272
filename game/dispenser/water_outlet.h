#pragma once
// One outlet of the dispenser. Open, a drink outlet pours three particles every `generateInter`
// seconds (an ice outlet one ice cube); closed, it returns the particles it poured that are still
// outside the cup, oldest first: the first step 0.6 s after closing, then one every 0.1 s, each
// returning `onceRemoveNumber` of them. Its liquid display (set up by WaterOutletManager) shows
// while any of its particles is out of the pool.

#include "game/dispenser/drink_name.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <vector>

class WaterBall;

class WaterOutlet final : public platform::Component {
  SL_COMPONENT(WaterOutlet)

 public:
  static constexpr int kParticlesPerEmission = 3;
  static constexpr float kParticleSpeed = 4;                // units per second, straight down
  static constexpr float kParticleLifetime = 30;            // seconds before the pool takes one back
  static constexpr float kFirstCleanUp = 0.6f;              // seconds after closing
  static constexpr float kCleanUpRewind = 0.5f;             // the clock after a step: one every 0.1 s
  static constexpr int kCleanUpDivisor = 30;                // particles out / this = one step's batch ...
  static constexpr int kCleanUpMin = 2, kCleanUpMax = 999;  // ... clamped to this range

  std::vector<platform::Ref<WaterBall>> currentShowWaterList;  // out of the pool, oldest first
  int32_t currentShowWaterNumber = 0;                          // how many of them
  DrinkName drinkName = DrinkName::CocaCola;                   // set in the scene
  float time = 0;                                              // seconds since the last emission
  platform::Color color = platform::Color::White();            // set in the scene
  int32_t layer = 0;  // render layer of its particles, set by WaterOutletManager
  bool opening = false;
  float generateInter = 0.1f;                            // emission interval, seconds
  platform::Ref<platform::Transform> waterOutletSwitch;  // the tap handle, optional
  platform::Ref<platform::Transform> WaterOutletShow;    // the liquid display; none for ice
  float lastRemoWaterTimeInter = 0;                      // clean-up clock, seconds
  int32_t onceRemoveNumber = 0;                          // particles returned per clean-up step

  void VisitFields(platform::FieldVisitor& v) override;

  // Opens a closed outlet: a haptic tap, and the handle turns by -20 degrees about its local x.
  void Open();
  // Closes an open outlet: the handle turns back and the clean-up of its particles begins.
  void Close();

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Emit();
  void CleanUpStep();
};
