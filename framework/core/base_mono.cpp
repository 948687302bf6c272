/*
 * Looks up the transform and scene object on demand, and ties dispatcher registration to
 * activation. OnDeactivate checks isAlive before it asks for the dispatcher, so a component
 * deactivated after the dispatcher's destruction simply skips deregistration.
 */
#include "framework/core/base_mono.h"

#include "framework/core/mono_manager.h"

namespace OrvoFramework {

platform::Transform& BaseMono::CachedTransform() {
  if (!_cachedTransform) _cachedTransform = transform();
  return *_cachedTransform;
}

platform::SceneObject& BaseMono::CachedSceneObject() {
  if (!_cachedSceneObject) _cachedSceneObject = sceneObject();
  return *_cachedSceneObject;
}

void BaseMono::OnActivate() {
  if (MonoManager* manager = MonoManager::OrvoInstance()) manager->Register(*this);
}

void BaseMono::OnDeactivate() {
  if (!MonoSingleton<MonoManager>::isAlive) return;
  if (MonoManager* manager = MonoManager::OrvoInstance()) manager->Deregister(*this);
}

}  // namespace OrvoFramework
