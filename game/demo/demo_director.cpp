/*
 * Drives the demo from one repeating timer: Tick spawns a bubble, and some ticks also send a
 * restart event that comes back to OnRestart. Bubbles and director share nothing but the static
 * counts, which the bubbles raise from their pool callbacks.
 */
#include "game/demo/demo_director.h"

#include "framework/core/event_manager.h"
#include "framework/core/timer_manager.h"
#include "framework/pool/object_pool_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

#include <cstdio>
#include <string>

using namespace OrvoFramework;

namespace {
constexpr const char* kBubblePath = "Demo/Bubble";
constexpr int kEventEvery = 5;  // spawns between two events
}  // namespace

void DemoBubble::OnSpawnEnd() { ++DemoDirector::counts().spawned; }

void DemoBubble::OnDeSpawn() { ++DemoDirector::counts().returned; }

void DemoBubble::OnFrame() {
  transform().Translate({0, riseSpeed * platform::Time::deltaTime(), 0}, platform::Space::kWorld);
}

DemoDirector::Counts& DemoDirector::counts() {
  static Counts c;
  return c;
}

void DemoDirector::OnStart() {
  // The counts are static and outlast the scene, so a second run has to zero them itself.
  counts() = {};
  _registration = EventManager::OrvoInstance()->Register<ReStartEvent>(
      EventHandler<ReStartEvent>(this, &DemoDirector::OnRestart));
  if (OrvoTimer* timer =
          TimerExtensions::AttachTimer(*this, spawnInterval, OrvoTimer::Action(this, &DemoDirector::Tick)))
    timer->SetLoops();
  char text[64];
  std::snprintf(text, sizeof text, "Demo: started, a bubble every %.2f s", spawnInterval);
  platform::log::Info(text);
}

void DemoDirector::OnDestroy() {
  // The handler is bound to this object and must leave the bus before it goes. The registration is
  // still null if OnStart has not run.
  if (_registration) _registration->UnRegister();
}

void DemoDirector::Tick() {
  Counts& c = counts();
  ++c.timerTicks;
  ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance();
  if (!pools) return;
  // Steps through seven columns from -1.5 to 1.5: tick 1 gives -1.0, tick 6 gives 1.5, tick 7
  // starts again at -1.5.
  float x = -1.5f + static_cast<float>(c.timerTicks % 7) * 0.5f;
  if (!pools->Spawn(kBubblePath, {x, -2, 0}, platform::Quaternion::Identity(), bubbleLifetime)) {
    platform::log::Error(std::string("Demo: could not spawn ") + kBubblePath);
    return;
  }
  if (c.timerTicks % kEventEvery == 0) EventManager::OrvoInstance()->Send<ReStartEvent>();
}

void DemoDirector::OnRestart(const ReStartEvent&) {
  ++counts().events;
  platform::log::Info("Demo: event received after " + std::to_string(counts().spawned) + " spawns");
}

void DemoSceneAdvance::OnStart() {
  // The scene index is copied into the callback, so it is fixed when the timer is attached.
  TimerExtensions::AttachTimer(*this, delay,
                               [next = nextScene] { platform::Engine::Current().LoadScene(next); });
}
