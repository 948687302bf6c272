#pragma once
// Root of the framework's component chain: BaseMono -> ComponentWithInit -> MonoSingleton<T>.
// A BaseMono registers itself with the dispatcher (MonoManager) whenever it becomes active and
// leaves it whenever it becomes inactive; the dispatcher forwards the engine's per-frame,
// physics-step and late-frame calls to the three operations below, in ascending `priority`.

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace OrvoFramework {

class IUpdateBase {
 public:
  virtual ~IUpdateBase() = default;
  // `dt` in seconds.
  virtual void OnUpdate(float dt) = 0;
  virtual void OnFixedUpdate(float dt) = 0;
  virtual void OnLateUpdate(float dt) = 0;
};

class BaseMono : public platform::Component, public IUpdateBase {
 public:
  // Dispatch order key, lower first. Every registration through the activation hook stores 100.
  int priority = 0;

  // The component's transform and scene object, looked up again when the kept one is gone.
  platform::Transform& CachedTransform();
  platform::SceneObject& CachedSceneObject();

  // Registers with MonoManager at the default priority. Overrides call this first.
  void OnActivate() override;
  void OnUpdate(float) override {}
  void OnFixedUpdate(float) override {}
  void OnLateUpdate(float) override {}
  // Leaves MonoManager, only while the dispatcher type is alive (it is never recreated during
  // shutdown). Overrides call this.
  void OnDeactivate() override;

 private:
  platform::Ref<platform::Transform> _cachedTransform;
  platform::Ref<platform::SceneObject> _cachedSceneObject;
};

}  // namespace OrvoFramework
