#pragma once
// Carried by every pooled object: the pool it belongs to, so that it can be returned by itself,
// and its pending automatic return.

#include "framework/core/timer.h"
#include "platform/scene/component.h"

namespace OrvoFramework {

class ObjectPool;

class ObjectLabel final : public platform::Component {
  SL_COMPONENT(ObjectLabel)

 public:
  platform::Ref<ObjectPool> belongObjectPool;
  // The pending automatic return, or empty. The record is recycled once the timer is done, so the
  // pool clears this whenever the object is spawned or returned.
  platform::Ref<OrvoTimer> delayDeSpawnTimer;

  // Returns the object to its pool `delayTime` seconds of game clock from now (a timer owned by
  // this label).
  void AddDelayDeSpawn(float delayTime);
  // Cancels the pending return, if any.
  void RemoveDelayDeSpawn();

 private:
  void DeSpawnNow();
};

}  // namespace OrvoFramework
