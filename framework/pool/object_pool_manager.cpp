/*
 * Keeps one pool per template and routes spawn and return calls to it. A Spawn overload looks up
 * the pool by path or by template, creates it if none is found, takes an object from it and may
 * start a timed return. The way back starts at the object: its ObjectLabel names a pool, whose
 * label is then looked up in objectPoolDic. The lookups share that vector and prune dead entries
 * before walking it. An Entry pointer they return points into the vector, so it must not be used
 * after a pool is added or removed.
 */
#include "framework/pool/object_pool_manager.h"

#include "framework/pool/object_label.h"
#include "platform/core/strings.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace OrvoFramework {
namespace {

constexpr const char* kNotPooled = "The targetObject does have ObjectLabel,it does not belong to objectPool";

// Prefers the template's own name, then a string under "name" in its root JSON. A "name" of
// another JSON type is ignored, and the result may be empty.
std::string TemplateName(const platform::Template& t) {
  if (!t.name().empty()) return t.name();
  auto name = t.root().find("name");
  return name != t.root().end() && name->is_string() ? name->get<std::string>() : std::string();
}

}  // namespace

void ObjectPoolManager::Prune() {
  std::erase_if(objectPoolDic, [](const Entry& e) { return !e.second; });
}

ObjectPoolManager::Entry* ObjectPoolManager::GetLabelFromPath(std::string_view path) {
  Prune();
  for (Entry& e : objectPoolDic)
    if (e.first.Path == path) return &e;
  return nullptr;
}

// Compares Name, Path and Id together. The path alone would not do, since pools made from
// templates given in code share kFromScript.
ObjectPoolManager::Entry* ObjectPoolManager::FindEntry(const ObjectPoolLabel& label) {
  Prune();
  for (Entry& e : objectPoolDic)
    if (e.first == label) return &e;
  return nullptr;
}

ObjectPool& ObjectPoolManager::NewAObjectPool(std::string_view path, std::string name, int id,
                                              platform::Template* objectTemplate) {
  // The label is built once, handed to the pool while still intact, and moved into the dictionary
  // last. The returned reference is to the component on the holder, not to the vector element, so
  // later growth of objectPoolDic does not affect it.
  platform::SceneObject& holder = sceneObject().engine().CreateObject(std::string(path));
  ObjectPool& pool = holder.AddComponent<ObjectPool>();
  ObjectPoolLabel label{std::move(name), std::string(path), id};
  if (objectTemplate)
    pool.Init(label, objectTemplate);
  else
    pool.Init(label);
  holder.transform().SetParent(&transform());
  objectPoolDic.emplace_back(std::move(label), platform::Ref<ObjectPool>(pool));
  return pool;
}

ObjectPool& ObjectPoolManager::GetObjectPoolFromPath(std::string_view path) {
  if (Entry* e = GetLabelFromPath(path)) return *e->second;
  // The failed lookup has just pruned the vector, so the id is the number of live pools: with
  // three of them the new one gets id 3.
  return NewAObjectPool(path, platform::FileNameWithoutExtension(path),
                        static_cast<int>(objectPoolDic.size()), nullptr);
}

ObjectPool& ObjectPoolManager::GetObjectPoolFromSceneObject(platform::Template& objectTemplate) {
  Prune();
  // Templates are matched by address, so two Template objects with equal content get separate
  // pools. The references can be followed without a test because Prune has just run.
  for (Entry& e : objectPoolDic)
    if (e.second->objectTemplate() == &objectTemplate) return *e.second;
  return NewAObjectPool(kFromScript, TemplateName(objectTemplate), static_cast<int>(objectPoolDic.size()),
                        &objectTemplate);
}

platform::Transform* ObjectPoolManager::GetObjectFromObjectPool(ObjectPool& pool, platform::Vector3 position,
                                                                platform::Quaternion rotation,
                                                                platform::Transform* parent, float delayDe) {
  platform::Transform* spawned = pool.SpawnObject(position, rotation, parent);
  if (!spawned) return nullptr;
  // A negative delay, the default, means no timed return, while 0 still registers one. An object
  // without an ObjectLabel is logged but still handed to the caller.
  if (delayDe >= 0) {
    if (ObjectLabel* label = spawned->sceneObject().GetComponent<ObjectLabel>())
      label->AddDelayDeSpawn(delayDe);
    else
      platform::log::Error(kNotPooled);
  }
  return spawned;
}

platform::Transform* ObjectPoolManager::Spawn(std::string_view path, platform::Vector3 position,
                                              platform::Quaternion rotation, platform::Transform* parent,
                                              float delayDe) {
  return GetObjectFromObjectPool(GetObjectPoolFromPath(path), position, rotation, parent, delayDe);
}

platform::Transform* ObjectPoolManager::Spawn(std::string_view path, platform::Vector3 position,
                                              platform::Quaternion rotation, float delayDe) {
  // The explicit nullptr parent selects the five-argument overload; without it the call would
  // resolve to this same function and recurse.
  return Spawn(path, position, rotation, nullptr, delayDe);
}

platform::Transform* ObjectPoolManager::Spawn(platform::Template& objectTemplate, platform::Vector3 position,
                                              platform::Quaternion rotation, platform::Transform* parent,
                                              float delayDe) {
  return GetObjectFromObjectPool(GetObjectPoolFromSceneObject(objectTemplate), position, rotation, parent,
                                 delayDe);
}

platform::Transform* ObjectPoolManager::Spawn(platform::Template& objectTemplate, platform::Vector3 position,
                                              platform::Quaternion rotation, float delayDe) {
  return Spawn(objectTemplate, position, rotation, nullptr, delayDe);
}

ObjectPool* ObjectPoolManager::PoolOfLabelled(platform::SceneObject& target) {
  ObjectLabel* label = target.GetComponent<ObjectLabel>();
  if (!label || !label->belongObjectPool) {
    platform::log::Error(kNotPooled);
    return nullptr;
  }
  // The label leads to the pool and the pool to its key, yet the key is still looked up here, so a
  // pool that is not in objectPoolDic is refused.
  const ObjectPoolLabel& key = label->belongObjectPool->objectPoolLabel();
  Entry* e = FindEntry(key);
  if (!e) {
    platform::log::Error("ObjectPool does have this pool=>" + key.Name);
    return nullptr;
  }
  return e->second.Get();
}

void ObjectPoolManager::DeSpawn(platform::SceneObject& target) {
  if (ObjectPool* pool = PoolOfLabelled(target)) pool->DeSpawnObject(target);
}

void ObjectPoolManager::DestroyObject(platform::SceneObject& target) {
  if (ObjectPool* pool = PoolOfLabelled(target)) pool->DestroyObject(target);
}

void ObjectPoolManager::DeSpawnAll(std::string_view path) {
  if (Entry* e = GetLabelFromPath(path)) e->second->DeSpawnObjectAll();
}

void ObjectPoolManager::DeSpawnAllPool() {
  Prune();
  // A pool's listeners may create pools: walk a copy.
  const std::vector<Entry> pools = objectPoolDic;
  // The reference is tested again for each pool, because a listener called for an earlier one may
  // have destroyed it. Pools created during the walk are not visited.
  for (const Entry& e : pools)
    if (e.second) e.second->DeSpawnObjectAll();
}

void ObjectPoolManager::DestroyPool(std::string_view path, bool isDestroyUsing) {
  Entry* e = GetLabelFromPath(path);
  if (!e) return;
  // A copy, because `e` points into the vector that the erase below reshuffles, and the comparison
  // needs a label that stays put. Erasing here also removes the entry at once instead of leaving
  // it to a later Prune.
  const ObjectPoolLabel label = e->first;
  e->second->DestroySelf(isDestroyUsing);
  std::erase_if(objectPoolDic, [&](const Entry& x) { return x.first == label; });
}

void ObjectPoolManager::AddPoolObjectNumber(std::string_view path, int quantity) {
  GetObjectPoolFromPath(path).AddPoolObjectNumber(quantity);
}

void ObjectPoolManager::AddPoolObjectNumberTo(std::string_view path, int targetQuantity) {
  GetObjectPoolFromPath(path).AddPoolObjectNumberTo(targetQuantity);
}

void ObjectPoolManager::FillPool(std::string_view path) {
  ObjectPool& pool = GetObjectPoolFromPath(path);
  // The target leaves room for the objects in use: with a cap of 20 and 5 spawned, it is 15.
  pool.AddPoolObjectNumberTo(pool.maxQuantity - pool.GetSpawningCount());
}

ObjectPoolLabel ObjectPoolManager::GetLabelFromObject(platform::Template& objectTemplate) {
  return GetObjectPoolFromSceneObject(objectTemplate).objectPoolLabel();
}

int ObjectPoolManager::GetObjectPoolSpawningCount(const ObjectPoolLabel& label) {
  if (Entry* e = FindEntry(label)) return e->second->GetSpawningCount();
  platform::log::Error("This pool does not exist==>" + label.Name);
  return 0;
}

int ObjectPoolManager::GetObjectPoolDeSpawningCount(const ObjectPoolLabel& label) {
  if (Entry* e = FindEntry(label)) return e->second->GetDeSpawningCount();
  platform::log::Error("This pool does not exist==>" + label.Name);
  return 0;
}

}  // namespace OrvoFramework
