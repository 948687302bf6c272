/*
 * Pours particles or ice cubes while open and takes the particles back in batches while closed.
 * Open and Close switch the state, turn the handle and play the sounds; OnFrame then either emits
 * or runs the clean-up clock. Emit adds each particle to the list and the count, and
 * WaterBall::OnDeSpawn removes it from both, so whoever returns a particle, the two stay in step.
 * Ice cubes enter neither.
 */
#include "game/dispenser/water_outlet.h"

#include "framework/audio/audio_path.h"
#include "framework/pool/object_pool.h"
#include "framework/pool/object_pool_manager.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/water_ball.h"
#include "game/level/attempt_record.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/services/haptics.h"
#include "platform/time/time.h"
#include "platform/tween/tweens.h"

#include <algorithm>

namespace {

constexpr float kSwitchTurn = -20;      // degrees about the handle's local x axis
constexpr float kSwitchSeconds = 0.1f;  // both ways, linear

void SetLayerRecursively(platform::SceneObject& o, int layer) {
  o.SetLayer(layer);
  for (size_t i = 0; i < o.childCount(); ++i) SetLayerRecursively(o.GetChild(i), layer);
}

}  // namespace

void WaterOutlet::VisitFields(platform::FieldVisitor& v) {
  v("drinkName", drinkName);
  v("color", color);
  v("generateInter", generateInter);
  v("waterOutletSwitch", waterOutletSwitch);
  v("opening", opening);
  v("currentShowWaterNumber", currentShowWaterNumber);
}

void WaterOutlet::OnCreate() {
  // Room for as many particles as the pool hands out at once: pouring never grows the list.
  currentShowWaterList.reserve(OrvoFramework::ObjectPool::kDefaultMaxQuantity);
}

void WaterOutlet::Open() {
  if (opening) return;
  platform::Haptics::PlaySoftImpact();
  GameSound::Effect(OrvoFramework::SEPath::OUTLET_OPEN);
  opening = true;
  if (platform::Transform* handle = waterOutletSwitch.Get()) {
    // A turn still running (a quick close and open) gives way to the new one.
    platform::tween::KillTweensOf(*handle);
    platform::tween::LocalRotate(*handle, {kSwitchTurn, 0, 0}, kSwitchSeconds,
                                 platform::RotateMode::kLocalAxisAdd)
        .SetEase(platform::Ease::kLinear);
  }
}

void WaterOutlet::Close() {
  if (!opening) return;
  GameSound::Effect(OrvoFramework::SEPath::OUTLET_CLOSE);
  if (platform::Transform* handle = waterOutletSwitch.Get()) {
    platform::tween::KillTweensOf(*handle);
    // An absolute target, unlike the added turn in Open, so the handle comes to rest at zero from
    // whatever angle it had reached.
    platform::tween::LocalRotate(*handle, {0, 0, 0}, kSwitchSeconds).SetEase(platform::Ease::kLinear);
  }
  // The batch size is fixed at closing and does not shrink with later steps. Integer division: 600
  // particles give 20 per step, while 45 give 1, which is raised to 2.
  onceRemoveNumber = std::clamp(currentShowWaterNumber / kCleanUpDivisor, kCleanUpMin, kCleanUpMax);
  lastRemoWaterTimeInter = 0;
  opening = false;
}

void WaterOutlet::OnFrame() {
  if (platform::Transform* show = WaterOutletShow.Get()) {
    // Follows the count and not `opening`, so the display stays up after closing until the last
    // particle is back. SetActive is called only on a change.
    const bool wanted = currentShowWaterNumber > 0;
    if (show->sceneObject().activeSelf() != wanted) show->sceneObject().SetActive(wanted);
  }
  const float dt = platform::Time::deltaTime();
  // Runs while the outlet is closed too, so one that has not poured for a full interval emits on
  // its first open frame.
  time += dt;
  if (!opening) {
    lastRemoWaterTimeInter += dt;
    if (lastRemoWaterTimeInter > kFirstCleanUp) {
      // Rewinding to 0.5 instead of 0 leaves just 0.1 s to the next step, without the longer first
      // wait.
      lastRemoWaterTimeInter = kCleanUpRewind;
      CleanUpStep();
    }
    return;
  }
  if (time >= generateInter) {
    // The surplus is dropped, so a frame emits at most once: after a 0.25 s frame with a 0.1 s
    // interval, three particles appear, not six.
    time = 0;
    Emit();
  }
}

void WaterOutlet::CleanUpStep() {
  OrvoFramework::ObjectPoolManager* pools = OrvoFramework::ObjectPoolManager::OrvoInstance();
  for (int32_t i = 0; i < onceRemoveNumber && !currentShowWaterList.empty(); ++i) {
    // A copy, because the despawn erases the front entry of the list while this loop still needs
    // it for the comparison below.
    const platform::Ref<WaterBall> oldest = currentShowWaterList.front();
    if (oldest && pools) pools->DeSpawn(oldest->sceneObject());
    // A particle that did not leave the list on its way back (destroyed behind the pool's back)
    // must not stall the clean-up.
    if (!currentShowWaterList.empty() && currentShowWaterList.front() == oldest) {
      currentShowWaterList.erase(currentShowWaterList.begin());
      // A dead reference had no despawn in this loop to lower the count, so it is lowered here.
      if (!oldest) currentShowWaterNumber -= 1;
    }
  }
}

void WaterOutlet::Emit() {
  OrvoFramework::ObjectPoolManager* pools = OrvoFramework::ObjectPoolManager::OrvoInstance();
  if (!pools) return;
  const platform::Vector3 at = transform().position();
  // Cubes are not tracked, so closing the outlet does not take them back.
  if (drinkName == DrinkName::Ice) {
    const platform::Vector3 offset{platform::Random::Range(-0.1f, 0.1f), platform::Random::Range(-0.1f, 0.1f),
                                   0};
    const auto angle = static_cast<float>(platform::Random::Range(0, 360));
    pools->Spawn(Ice::kTemplatePath, at + offset, platform::Quaternion::Euler(0, 0, angle));
    return;
  }
  for (int k = 0; k < kParticlesPerEmission; ++k) {
    currentShowWaterNumber += 1;
    // Stacks the three particles at heights 0, 0.1 and 0.2 above the outlet, with a slight
    // sideways jitter, so they do not start in the same spot.
    const platform::Vector3 offset{platform::Random::Range(-0.01f, 0.01f), 0.1f * static_cast<float>(k), 0};
    platform::Transform* spawned = pools->Spawn(WaterBall::kTemplatePath, at + offset,
                                                platform::Quaternion::Identity(), kParticleLifetime);
    WaterBall* ball = spawned ? spawned->sceneObject().GetComponent<WaterBall>() : nullptr;
    if (!ball) {
      // Nothing was poured (the pool has logged why); a stray object goes straight back.
      if (spawned) pools->DeSpawn(spawned->sceneObject());
      currentShowWaterNumber -= 1;
      continue;
    }
    platform::SceneObject& o = spawned->sceneObject();
    if (auto* sprite = o.GetComponentInChildren<platform::SpriteRenderer>()) sprite->color = color;
    // Must be set for each pour: the particle reads its drink kind from this outlet and reports
    // its return to it.
    ball->WaterOutlet = this;
    ball->myColor = color;
    if (ball->_rigidbody) ball->_rigidbody->SetVelocity({0, -kParticleSpeed, 0});
    SetLayerRecursively(o, layer);
    currentShowWaterList.emplace_back(ball);
    if (AttemptRecord* record = AttemptRecord::OrvoInstance()) record->Poured(1);
  }
}
