#pragma once
// A small demo that puts the framework through its paces until the real game scene exists: an
// endless timer spawns pooled bubbles that return themselves to their pool after a delay, and
// every fifth spawn sends an event on the bus that the director itself listens to. What ran is
// visible in the log, the event log and the state probe ("demo").

#include "framework/core/events.h"
#include "framework/core/type_event_system.h"
#include "framework/pool/pool_object.h"
#include "platform/scene/component.h"

#include <memory>

class DemoBubble final : public platform::Component, public OrvoFramework::IPoolObjectBase {
  SL_COMPONENT(DemoBubble)
 public:
  float riseSpeed = 1.5f;  // units per second

  void VisitFields(platform::FieldVisitor& v) override { v("riseSpeed", riseSpeed); }
  void OnInstant() override {}
  void OnSpawnBefore() override {}
  void OnSpawnEnd() override;
  void OnDeSpawn() override;
  void OnFrame() override;
};

class DemoDirector final : public platform::Component {
  SL_COMPONENT(DemoDirector)
 public:
  float spawnInterval = 0.25f;  // seconds of game clock between bubbles
  float bubbleLifetime = 1.0f;  // seconds before a bubble returns itself

  // What the demo has seen so far.
  struct Counts {
    int spawned = 0;
    int returned = 0;
    int events = 0;
    int timerTicks = 0;
  };
  static Counts& counts();

  void VisitFields(platform::FieldVisitor& v) override {
    v("spawnInterval", spawnInterval);
    v("bubbleLifetime", bubbleLifetime);
  }
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Tick();
  void OnRestart(const OrvoFramework::ReStartEvent&);

  std::shared_ptr<OrvoFramework::IUnRegister> _registration;
};

// Loads the scene after this one once `delay` seconds of game clock have passed.
class DemoSceneAdvance final : public platform::Component {
  SL_COMPONENT(DemoSceneAdvance)
 public:
  float delay = 0.5f;
  int nextScene = 1;

  void VisitFields(platform::FieldVisitor& v) override {
    v("delay", delay);
    v("nextScene", nextScene);
  }
  void OnStart() override;
};
