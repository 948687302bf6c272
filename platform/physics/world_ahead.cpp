// The memory of a 3D world made ahead (Physics::PrepareWorldAhead). Bullet's contact pools are
// made whole with their collision configuration; a configuration made and dropped on a worker
// leaves their blocks written and kept in Bullet's block memory (detail/bullet_memory.h), where
// the world's own configuration takes them. The blocks carry nothing from one to the other: a
// pool writes its free list through every element as it is made.

#include "platform/core/ahead_work.h"
#include "platform/physics/detail/bullet_memory.h"
#include "platform/physics/detail/solver_settings.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <chrono>
#include <optional>
#include <thread>

namespace platform {
namespace {

std::optional<bool> MakePoolMemory(const int&) {
  btDefaultCollisionConstructionInfo info;
  detail::ApplyPoolSizes(info);
  { btDefaultCollisionConfiguration configuration(info); }
  return true;
}

AheadWork<int, bool>& PoolMemoryAhead() {
  static AheadWork<int, bool> ahead(1, &MakePoolMemory);
  return ahead;
}

}  // namespace

void detail::WaitForWorldMemoryAhead() {
  // Not Take: that calls off work that has not begun.
  while (!PoolMemoryAhead().Ready(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Physics::PrepareWorldAhead() {
  if (!Engine::HasCurrent() || Engine::Current().config().headless) return;
  // Before the worker's first block, so that Bullet's blocks all come from the kept memory.
  detail::InstallBulletMemory();
  PoolMemoryAhead().Start(0);
}

}  // namespace platform
