#pragma once
// One template pool per template, found by the template's resource path or by the template
// itself, created on first use as a child object of the manager's. Pools made from a template
// given in code share the path "FromScript". Failures are logged as errors and the operation is
// skipped.

#include "framework/core/mono_singleton.h"
#include "framework/pool/object_pool.h"

#include <string_view>
#include <utility>
#include <vector>

namespace OrvoFramework {

class ObjectPoolManager final : public MonoSingleton<ObjectPoolManager> {
  SL_COMPONENT(ObjectPoolManager)

 public:
  static constexpr std::string_view kFromScript = "FromScript";

  // An object from the pool of the template at `path` (or of `objectTemplate`), placed as
  // ObjectPool::SpawnObject does; with `delayDe` >= 0 it returns to its pool that many seconds of
  // game clock later. nullptr when none can be built. (Write a zero delay as 0.0f: a literal 0
  // would also fit the parent.)
  platform::Transform* Spawn(std::string_view path, platform::Vector3 position, platform::Quaternion rotation,
                             platform::Transform* parent, float delayDe = -1);
  platform::Transform* Spawn(std::string_view path, platform::Vector3 position, platform::Quaternion rotation,
                             float delayDe = -1);
  platform::Transform* Spawn(platform::Template& objectTemplate, platform::Vector3 position,
                             platform::Quaternion rotation, platform::Transform* parent, float delayDe = -1);
  platform::Transform* Spawn(platform::Template& objectTemplate, platform::Vector3 position,
                             platform::Quaternion rotation, float delayDe = -1);

  // Returns an object to the pool its label names.
  void DeSpawn(platform::SceneObject& target);
  // Returns every object in use of the pool with this path (nothing when there is none).
  void DeSpawnAll(std::string_view path);
  void DeSpawnAllPool();
  // Destroys an object in use instead of returning it.
  void DestroyObject(platform::SceneObject& target);
  void DestroyPool(std::string_view path, bool isDestroyUsing);
  void AddPoolObjectNumber(std::string_view path, int quantity);
  void AddPoolObjectNumberTo(std::string_view path, int targetQuantity);
  // Builds idle objects until the pool holds its cap, in use and idle together: what a scene
  // loads ahead so that its later spawns build nothing.
  void FillPool(std::string_view path);

  // The label of the template's pool (created when missing).
  ObjectPoolLabel GetLabelFromObject(platform::Template& objectTemplate);
  // 0 (logged) for a label that names no pool.
  int GetObjectPoolSpawningCount(const ObjectPoolLabel& label);
  int GetObjectPoolDeSpawningCount(const ObjectPoolLabel& label);

 private:
  using Entry = std::pair<ObjectPoolLabel, platform::Ref<ObjectPool>>;

  ObjectPool& GetObjectPoolFromPath(std::string_view path);
  ObjectPool& GetObjectPoolFromSceneObject(platform::Template& objectTemplate);
  // The entry whose label has this path, or nullptr.
  Entry* GetLabelFromPath(std::string_view path);
  Entry* FindEntry(const ObjectPoolLabel& label);
  ObjectPool& NewAObjectPool(std::string_view path, std::string name, int id,
                             platform::Template* objectTemplate);
  platform::Transform* GetObjectFromObjectPool(ObjectPool& pool, platform::Vector3 position,
                                               platform::Quaternion rotation, platform::Transform* parent,
                                               float delayDe);
  // Drops entries whose pool object was destroyed behind the manager's back.
  void Prune();
  ObjectPool* PoolOfLabelled(platform::SceneObject& target);

  std::vector<Entry> objectPoolDic;  // in order of creation; looked up by walking it
};

}  // namespace OrvoFramework
