#include "framework/pool/object_label.h"

#include "framework/core/timer_manager.h"
#include "framework/pool/object_pool_manager.h"

namespace OrvoFramework {

void ObjectLabel::AddDelayDeSpawn(float delayTime) {
  delayDeSpawnTimer = TimerExtensions::AttachTimer(*this, delayTime, {this, &ObjectLabel::DeSpawnNow});
}

void ObjectLabel::RemoveDelayDeSpawn() {
  if (delayDeSpawnTimer) delayDeSpawnTimer->Kill(false);
  delayDeSpawnTimer.Reset();
}

void ObjectLabel::DeSpawnNow() {
  if (ObjectPoolManager* manager = ObjectPoolManager::OrvoInstance()) manager->DeSpawn(sceneObject());
}

}  // namespace OrvoFramework
