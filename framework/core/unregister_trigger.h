#pragma once
// Ties event registrations to the life of a scene object: the handles given to the object's
// UnRegisterOnDestroyTrigger are un-registered when it is destroyed.

#include "framework/core/type_event_system.h"
#include "platform/scene/component.h"

#include <memory>
#include <unordered_set>

namespace platform {
class SceneObject;
}

namespace OrvoFramework {

class UnRegisterOnDestroyTrigger final : public platform::Component {
  SL_COMPONENT(UnRegisterOnDestroyTrigger)

 public:
  ~UnRegisterOnDestroyTrigger() override;
  // Adds a handle; adding one that is already held changes nothing.
  void AddUnRegister(std::shared_ptr<IUnRegister> handle);
  // Un-registers every held handle, then forgets them.
  void OnDestroy() override;

 private:
  void UnRegisterAll();
  std::unordered_set<std::shared_ptr<IUnRegister>> mUnRegisters;
};

class UnRegisterExtension {
 public:
  // Gives `handle` to the scene object's trigger, adding the trigger when it has none.
  static void UnRegisterWhenSceneObjectDestroyed(std::shared_ptr<IUnRegister> handle,
                                                 platform::SceneObject& sceneObject);
};

}  // namespace OrvoFramework
