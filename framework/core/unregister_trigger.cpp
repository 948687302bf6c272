#include "framework/core/unregister_trigger.h"

#include "framework/util/scene_object_extend.h"

#include <vector>

namespace OrvoFramework {

UnRegisterOnDestroyTrigger::~UnRegisterOnDestroyTrigger() {
  // A trigger on an object that never became active gets no destruction hook; its handles must
  // not outlive it all the same.
  UnRegisterAll();
}

void UnRegisterOnDestroyTrigger::AddUnRegister(std::shared_ptr<IUnRegister> handle) {
  if (handle) mUnRegisters.insert(std::move(handle));
}

void UnRegisterOnDestroyTrigger::OnDestroy() { UnRegisterAll(); }

void UnRegisterOnDestroyTrigger::UnRegisterAll() {
  // A handle's un-registration may add to the set: take the set first.
  std::unordered_set<std::shared_ptr<IUnRegister>> handles;
  handles.swap(mUnRegisters);
  for (const auto& handle : handles) handle->UnRegister();
}

void UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(std::shared_ptr<IUnRegister> handle,
                                                             platform::SceneObject& sceneObject) {
  SceneObjectExtend::GetComponentOrAdd<UnRegisterOnDestroyTrigger>(sceneObject)
      .AddUnRegister(std::move(handle));
}

}  // namespace OrvoFramework
