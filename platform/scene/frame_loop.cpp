// One frame of the engine, in this order:
//   1. clocks      scaled game clock, real clock, frame delta (cut to maximumDeltaTime)
//   2. input       queued pointer and key events become this frame's state
//   3. start       OnStart of components that have not started and are active
//   4. physics     zero or more fixed steps: OnPhysicsStep hooks, simulate, copy poses,
//                  then trigger-entry and contact-entry callbacks
//   5. frame       OnFrame hooks in creation order
//   6. tweens      tweens advance
//   7. late        OnLateFrame hooks
//   8. destroy     destruction requests are carried out; a requested scene load happens
//   9. frame end   rendering / screenshots
// Components added during a pass are first called in the next pass; components destroyed during
// a pass are skipped from then on (the pass walks the list by index and removals leave a hole
// that is compacted afterwards).

#include "platform/scene/engine.h"

namespace platform {

void Engine::RunStarts() {
  if (_pendingStart.empty()) return;
  // Components registered or activated by the OnStart calls below start at the next pass.
  _starting.clear();
  _starting.swap(_pendingStart);
  for (const Ref<Component>& ref : _starting) {
    Component* c = ref.Get();
    if (!c) continue;
    c->_startQueued = false;
    if (c->_started || c->_destroyRequested) continue;
    // Not active yet: it is queued again when it activates.
    if (!c->isActiveAndEnabled() || !c->_created) continue;
    c->_started = true;
    c->OnStart();
  }
  _starting.clear();
}

void Engine::RefreshPasses() {
  static constexpr std::array<uint8_t, 3> kHooks{Component::kPhysicsStepHook, Component::kFrameHook,
                                                 Component::kLateFrameHook};  // in Pass order
  for (std::vector<Component*>& pass : _passComponents) pass.clear();
  for (Component* c : _components) {
    if (!c) continue;
    const uint8_t hooks = c->frameHooks();
    for (size_t p = 0; p < kHooks.size(); ++p)
      if (hooks & kHooks[p]) _passComponents[p].push_back(c);
  }
  _passesStale = false;
}

void Engine::RunPass(Pass pass) {
  if (_passesStale && _walking == 0) RefreshPasses();
  const std::vector<Component*>& components = _passComponents[static_cast<size_t>(pass)];
  ++_walking;
  // Components that come during the walk are called from the next pass on.
  const size_t n = components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components[i];
    if (!c || !c->_active || !c->_started || c->_destroyRequested) continue;
    switch (pass) {
      case Pass::kPhysics:
        c->OnPhysicsStep();
        break;
      case Pass::kFrame:
        c->OnFrame();
        break;
      case Pass::kLate:
        c->OnLateFrame();
        break;
    }
  }
  --_walking;
  CompactComponents();
}

void Engine::Frame(float realDelta) {
  _inFrame = true;

  // 1. clocks
  FrameClock& k = _clock;
  float cut = realDelta < k.maximumDeltaTime ? realDelta : k.maximumDeltaTime;
  k.unscaledDeltaTime = realDelta;
  k.deltaTime = cut * k.timeScale;
  k.unscaledTime += realDelta;
  k.time += k.deltaTime;
  ++k.frameCount;

  // 2. input
  _input.BeginFrame();

  // 3. start
  RunStarts();

  // 4. physics
  _physicsAccumulator += k.deltaTime;
  const float step = k.fixedDeltaTime;
  int steps = 0;
  while (step > 0 && _physicsAccumulator >= step - 1e-9 && steps < 16) {
    _physicsAccumulator -= step;
    ++steps;
    k.fixedTime += step;
    k.inPhysicsStep = true;
    RunPass(Pass::kPhysics);
    onPhysicsSimulate.Invoke(step);
    onPhysicsCallbacks.Invoke();
    k.inPhysicsStep = false;
  }
  if (steps == 16) _physicsAccumulator = 0;  // cannot catch up: drop the backlog

  // 5. frame
  RunPass(Pass::kFrame);
  // 6. tweens
  onTweens.Invoke(k.deltaTime);
  // 7. late frame
  RunPass(Pass::kLate);
  // 8. destruction and scene load
  FlushDestroyed();
  _inFrame = false;
  ApplySceneLoad();
  // 9. frame end
  onFrameEnd.Invoke();
}

}  // namespace platform
