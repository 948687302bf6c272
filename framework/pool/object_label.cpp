#include "framework/pool/object_label.h"

#include "framework/core/timer_manager.h"
#include "framework/pool/object_pool_manager.h"

namespace OrvoFramework {

void ObjectLabel::AddDelayDeSpawn(float delayTime) {
  // A handle in a lambda is small enough to be stored in the callback itself, where a bound
  // member function is not: spawning with a delay allocates nothing.
  delayDeSpawnTimer =
      TimerExtensions::AttachTimer(*this, delayTime, [label = platform::Ref<ObjectLabel>(this)] {
        if (label) label->DeSpawnNow();
      });
}

void ObjectLabel::RemoveDelayDeSpawn() {
  if (delayDeSpawnTimer) delayDeSpawnTimer->Kill(false);
  delayDeSpawnTimer.Reset();
}

void ObjectLabel::DeSpawnNow() {
  if (ObjectPoolManager* manager = ObjectPoolManager::OrvoInstance()) manager->DeSpawn(sceneObject());
}

}  // namespace OrvoFramework
