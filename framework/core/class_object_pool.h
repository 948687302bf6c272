#pragma once
// Recycling of plain (non-scene) objects by type.
//
// Ownership moves with the object: `Spawn` hands out a `std::unique_ptr<T>` and `DeSpawn` takes
// it back; an object the pool does not keep (the pool already holds its most) is freed there.
// The pool never resets an object: the taker re-initialises what it takes.

#include "framework/core/singleton.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace OrvoFramework {

class ClassObjectPoolBase {
 public:
  virtual ~ClassObjectPoolBase() = default;
};

template <class T>
class ClassObjectPool : public ClassObjectPoolBase {
 public:
  // Keeps at most `maxcount` idle objects (no limit when 0 or less) and builds `maxcount` now.
  explicit ClassObjectPool(int maxcount) : m_MaxCount(maxcount) {
    if (maxcount <= 0) return;
    m_Pool.reserve(static_cast<size_t>(maxcount));
    for (int i = 0; i < maxcount; ++i) m_Pool.push_back(NewAClass());
  }

  // The most recently returned idle object; when none is idle, a new one if `createIfPoolEmpty`,
  // else nullptr (not counted).
  std::unique_ptr<T> Spawn(bool createIfPoolEmpty) {
    std::unique_ptr<T> obj;
    if (!m_Pool.empty()) {
      obj = std::move(m_Pool.back());
      m_Pool.pop_back();
      if (!obj && createIfPoolEmpty) obj = NewAClass();
    } else {
      if (!createIfPoolEmpty) return nullptr;
      obj = NewAClass();
    }
    ++m_MoRecycleCount;
    return obj;
  }

  // Takes `obj` back. False when it is null, or when the pool already holds its most idle objects
  // (then `obj` is freed here).
  bool DeSpawn(std::unique_ptr<T> obj) {
    if (!obj) return false;
    --m_MoRecycleCount;
    if (m_MaxCount > 0 && static_cast<int>(m_Pool.size()) >= m_MaxCount) return false;
    m_Pool.push_back(std::move(obj));
    return true;
  }

  // Builds `count` more idle objects now and keeps that many more from then on (no change to
  // the limit of a pool without one).
  void Reserve(int count) {
    if (count <= 0) return;
    if (m_MaxCount > 0) m_MaxCount += count;
    for (int i = 0; i < count; ++i) m_Pool.push_back(NewAClass());
  }

  size_t idleCount() const { return m_Pool.size(); }
  // Objects handed out minus objects handed back.
  int recycleCount() const { return m_MoRecycleCount; }

 private:
  static std::unique_ptr<T> NewAClass() { return std::make_unique<T>(); }

  std::vector<std::unique_ptr<T>> m_Pool;  // a stack: the back is the top
  int m_MaxCount;
  int m_MoRecycleCount = 0;
};

class ClassObjectPoolManager : public Singleton<ClassObjectPoolManager> {
  friend class SingletonCreator;

 public:
  // An object of type T from its pool; never null.
  template <class T>
  std::unique_ptr<T> GetClassObjectFromPool() {
    return GetOrCreateClassPool<T>(kDefaultMaxCount).Spawn(true);
  }
  // Gives `obj` back to T's pool; false when the pool does not keep it.
  template <class T>
  bool GiveBackClassObjectTomPool(std::unique_ptr<T> obj) {
    return GetOrCreateClassPool<T>(kDefaultMaxCount).DeSpawn(std::move(obj));
  }
  // Builds `count` more idle objects of type T and lets T's pool keep that many more.
  template <class T>
  void ReserveClassObjects(int count) {
    GetOrCreateClassPool<T>(kDefaultMaxCount).Reserve(count);
  }

 private:
  static constexpr int kDefaultMaxCount = 20;
  ClassObjectPoolManager() = default;

  template <class T>
  ClassObjectPool<T>& GetOrCreateClassPool(int maxcount = kDefaultMaxCount) {
    auto it = m_ClassPoolDic.find(typeid(T));
    if (it == m_ClassPoolDic.end())
      it = m_ClassPoolDic.emplace(typeid(T), std::make_unique<ClassObjectPool<T>>(maxcount)).first;
    return static_cast<ClassObjectPool<T>&>(*it->second);
  }

  std::unordered_map<std::type_index, std::unique_ptr<ClassObjectPoolBase>> m_ClassPoolDic;
};

}  // namespace OrvoFramework
