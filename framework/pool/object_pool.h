#pragma once
// Scene objects made from one template and recycled: a queue of idle (inactive, parked under the
// pool's object) objects and the list of objects in use, in order of spawning. At `maxQuantity`
// objects in use with none idle, the next spawn takes back the oldest one in use.
//
// A pool works on its own as well as under ObjectPoolManager.

#include "framework/pool/pool_object.h"
#include "framework/pool/ring_queue.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

#include <vector>

namespace OrvoFramework {

class ObjectPool final : public platform::Component {
  SL_COMPONENT(ObjectPool)

 public:
  // Idle objects built when the pool component is created (there is no template yet then, unless
  // a scene sets this above 0).
  int initialQuantity = 0;
  static constexpr int kDefaultMaxQuantity = 1300;
  // The most objects in use at once.
  int maxQuantity = kDefaultMaxQuantity;

  void VisitFields(platform::FieldVisitor& v) override;
  void OnCreate() override;

  const ObjectPoolLabel& objectPoolLabel() const { return _objectPoolLabel; }
  platform::Template* objectTemplate() const { return _objectTemplate.Get(); }

  // Stores the label and loads the template from the label's path.
  void Init(ObjectPoolLabel label);
  void Init(ObjectPoolLabel label, platform::Template* objectTemplate);

  // An object placed at `position`/`rotation`: in the parent's space when a parent is given (or
  // the object is a UI element), else in the world; nullptr when none can be built.
  platform::Transform* SpawnObject(platform::Vector3 position, platform::Quaternion rotation,
                                   platform::Transform* parent = nullptr);
  // Returns an object in use to the queue; anything else is ignored.
  void DeSpawnObject(platform::SceneObject& target);
  void DeSpawnObjectAll();
  // Destroys an object in use instead of returning it.
  void DestroyObject(platform::SceneObject& target);
  // Unloads the template path and destroys the pool's object with its idle objects, and the
  // objects in use too when `isDestroyUsing`.
  void DestroySelf(bool isDestroyUsing);
  // Tries `quantity` times to build an idle object, stopping at the first failure.
  void AddPoolObjectNumber(int quantity);
  // Builds idle objects until `targetQuantity` are idle, stopping at the first failure.
  // Both make room, in the in-use list and in the physics world, for all the objects the pool
  // then holds to be in use at once (up to `maxQuantity`): spawning them allocates nothing.
  void AddPoolObjectNumberTo(int targetQuantity);

  int GetSpawningCount() const { return static_cast<int>(spawnPoolList.size()); }
  int GetDeSpawningCount() const { return static_cast<int>(poolQueue.size()); }

 private:
  void LoadTemplate();
  void ReserveForHeld();
  bool InstantiateNewObject();
  // Inactive, under the pool, world rotation zero, local scale one, world position zero.
  void ResetObject(platform::SceneObject& o);
  // Returns (or destroys) the entry at `index` of spawnPoolList.
  void Release(size_t index, bool destroy);
  std::vector<platform::Ref<platform::SceneObject>>::iterator FindInUse(platform::SceneObject& target);

  ObjectPoolLabel _objectPoolLabel;
  platform::Ref<platform::Template> _objectTemplate;
  RingQueue<platform::Ref<platform::SceneObject>> poolQueue;
  std::vector<platform::Ref<platform::SceneObject>> spawnPoolList;
  int _reservedFor = 0;  // objects the physics world was told to make room for
};

// The first component of the object that implements IPoolObjectBase, or nullptr.
IPoolObjectBase* PoolObjectOf(platform::SceneObject& o);

}  // namespace OrvoFramework
