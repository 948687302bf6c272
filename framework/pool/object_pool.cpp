/*
 * Builds objects from a template, parks them inactive under the pool's transform in a queue, and
 * hands them out from the front. A spawned object joins the in-use list, and Release either puts
 * it at the back of the queue or destroys it. Listener hooks run in the middle of a release and
 * may change the list, so Release looks its object up again afterwards. Idle objects destroyed
 * elsewhere are dropped when a spawn reaches them. Init has to supply a template before anything
 * can be built.
 */
#include "framework/pool/object_pool.h"

#include "framework/core/timer_manager.h"
#include "framework/pool/object_label.h"
#include "framework/res/res_manager.h"
#include "framework/util/scene_object_extend.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace OrvoFramework {
namespace {

using platform::Ref;
using platform::SceneObject;

// Destroyed, or about to be at the end of this frame: not to be handed out or parked again.
bool Gone(const Ref<SceneObject>& o) { return !o || o->isDestroyRequested(); }

}  // namespace

IPoolObjectBase* PoolObjectOf(SceneObject& o) {
  for (size_t i = 0; i < o.componentCount(); ++i)
    if (auto* p = dynamic_cast<IPoolObjectBase*>(&o.GetComponentAt(i))) return p;
  return nullptr;
}

void ObjectPool::VisitFields(platform::FieldVisitor& v) {
  v("initialQuantity", initialQuantity);
  v("maxQuantity", maxQuantity);
}

void ObjectPool::OnCreate() { AddPoolObjectNumberTo(initialQuantity); }

void ObjectPool::Init(ObjectPoolLabel label) {
  _objectPoolLabel = std::move(label);
  LoadTemplate();
}

void ObjectPool::Init(ObjectPoolLabel label, platform::Template* objectTemplate) {
  _objectPoolLabel = std::move(label);
  _objectTemplate = objectTemplate;
}

void ObjectPool::LoadTemplate() {
  _objectTemplate = ResManager::OrvoInstance()->Load<platform::Template>(_objectPoolLabel.Path);
}

bool ObjectPool::InstantiateNewObject() {
  platform::Template* source = _objectTemplate.Get();
  if (!source) {
    platform::log::Error("对象池的预制体对象为空");
    return false;
  }
  SceneObject& o = platform::Instantiate(*source, &transform());
  o.transform().SetPosition(platform::Vector3::Zero());
  o.transform().SetRotation(platform::Quaternion::Identity());
  // OnInstant runs once per built object, before its label is pointed at this pool and before
  // ResetObject deactivates it.
  if (IPoolObjectBase* p = PoolObjectOf(o)) p->OnInstant();
  SceneObjectExtend::GetComponentOrAdd<ObjectLabel>(o).belongObjectPool = this;
  // Each object brings the timer of its delayed return: spawning it with one allocates nothing.
  if (TimerManager* timers = TimerManager::OrvoInstance()) timers->ReserveTimers(1);
  ResetObject(o);
  poolQueue.push_back(o);
  return true;
}

void ObjectPool::ResetObject(SceneObject& o) {
  o.SetActive(false);
  o.transform().SetParent(&transform(), true);
  // The pose is written after the change of parent, so world position and rotation end at zero
  // even when the pool's own object is moved or turned.
  o.transform().SetEulerAngles(platform::Vector3::Zero());
  o.transform().SetLocalScale(platform::Vector3::One());
  o.transform().SetPosition(platform::Vector3::Zero());
}

void ObjectPool::AddPoolObjectNumber(int quantity) {
  for (int i = 0; i < quantity; ++i)
    if (!InstantiateNewObject()) break;
  ReserveForHeld();
}

void ObjectPool::AddPoolObjectNumberTo(int targetQuantity) {
  // Objects in use do not count towards the target: with 3 idle and 5 in use, a target of 10
  // builds 7 more.
  while (GetDeSpawningCount() < targetQuantity)
    if (!InstantiateNewObject()) break;
  ReserveForHeld();
}

void ObjectPool::ReserveForHeld() {
  // Every object the pool holds may be in use at once, up to the cap.
  const int held = std::min(GetSpawningCount() + GetDeSpawningCount(), maxQuantity);
  // Physics is asked for the growth alone: with _reservedFor at 10 and 25 held, it gets 15 more
  // and _reservedFor becomes 25. An empty queue offers no sample object, so the count stays as it
  // was and a later call can catch up.
  if (held <= _reservedFor || poolQueue.empty()) return;
  spawnPoolList.reserve(static_cast<size_t>(held));
  if (const Ref<SceneObject>& sample = poolQueue.front())
    platform::Physics::Reserve(*sample, held - _reservedFor);
  _reservedFor = held;
}

platform::Transform* ObjectPool::SpawnObject(platform::Vector3 position, platform::Quaternion rotation,
                                             platform::Transform* parent) {
  // With maxQuantity 2 and A, then B in use, a third spawn releases A into the empty queue and the
  // loop below takes it straight out again. If A was destroyed meanwhile, Release just drops its
  // entry and the loop builds a new object.
  if (poolQueue.empty() && !spawnPoolList.empty() && GetSpawningCount() >= maxQuantity) Release(0, false);

  Ref<SceneObject> taken;
  while (!taken) {
    if (poolQueue.empty() && !InstantiateNewObject()) return nullptr;
    taken = poolQueue.front();
    poolQueue.pop_front();
    if (Gone(taken)) taken.Reset();  // destroyed while idle: drop it and take the next
  }
  SceneObject& o = *taken;
  platform::Transform& t = o.transform();
  if (parent) t.SetParent(parent, false);
  if (parent || t.IsRect()) {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  } else {
    t.SetPosition(position);
    t.SetRotation(rotation);
  }
  if (ObjectLabel* label = o.GetComponent<ObjectLabel>())
    label->RemoveDelayDeSpawn();
  else
    platform::log::Error("the object must have objectLabel");
  IPoolObjectBase* listener = PoolObjectOf(o);
  if (listener) listener->OnSpawnBefore();
  o.SetActive(true);
  if (listener) listener->OnSpawnEnd();
  // The object counts as in use from here on; while the two spawn hooks run, DeSpawnObject does
  // not find it and ignores it.
  spawnPoolList.push_back(taken);
  return &t;
}

std::vector<Ref<SceneObject>>::iterator ObjectPool::FindInUse(SceneObject& target) {
  const Ref<SceneObject> key(target);
  return std::find(spawnPoolList.begin(), spawnPoolList.end(), key);
}

void ObjectPool::Release(size_t index, bool destroy) {
  // Copies the handle, because the list entry it comes from is erased below while the object is
  // still needed.
  Ref<SceneObject> target = spawnPoolList[index];
  if (Gone(target)) {
    spawnPoolList.erase(spawnPoolList.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  // When the object is to be destroyed, its pending return is left alone: that timer ends with the
  // label that owns it.
  if (!destroy)
    if (ObjectLabel* label = target->GetComponent<ObjectLabel>()) label->RemoveDelayDeSpawn();
  if (IPoolObjectBase* listener = PoolObjectOf(*target)) listener->OnDeSpawn();
  // The listener may have changed the list: find the object again.
  auto it = std::find(spawnPoolList.begin(), spawnPoolList.end(), target);
  // The hook has already released this object through a nested call; going on would queue it
  // twice.
  if (it == spawnPoolList.end()) return;
  spawnPoolList.erase(it);
  // The hook destroyed the object, so with its entry gone there is nothing left to park.
  if (!target) return;
  if (destroy) {
    platform::Destroy(*target);
    return;
  }
  poolQueue.push_back(target);
  ResetObject(*target);
}

void ObjectPool::DeSpawnObject(SceneObject& target) {
  auto it = FindInUse(target);
  if (it != spawnPoolList.end()) Release(static_cast<size_t>(it - spawnPoolList.begin()), false);
}

void ObjectPool::DeSpawnObjectAll() {
  while (!spawnPoolList.empty()) {
    const Ref<SceneObject> first = spawnPoolList.front();
    Release(0, false);
    // A listener that keeps its object in use must not stall the loop.
    if (!spawnPoolList.empty() && spawnPoolList.front() == first) spawnPoolList.erase(spawnPoolList.begin());
  }
}

void ObjectPool::DestroyObject(SceneObject& target) {
  auto it = FindInUse(target);
  if (it != spawnPoolList.end()) Release(static_cast<size_t>(it - spawnPoolList.begin()), true);
}

void ObjectPool::DestroySelf(bool isDestroyUsing) {
  if (isDestroyUsing) {
    // Walks a copy, since DestroyObject erases entries from spawnPoolList and its hooks may change
    // the list further.
    const std::vector<Ref<SceneObject>> inUse = spawnPoolList;
    for (const Ref<SceneObject>& o : inUse)
      if (o) DestroyObject(*o);
  }
  ResManager::OrvoInstance()->UnLoad(_objectPoolLabel.Path);
  platform::Destroy(sceneObject());
}

}  // namespace OrvoFramework
