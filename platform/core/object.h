#pragma once
// Object identity and weak handles.
//
// Every scene object, component, transform and asset derives from `Object` and owns a slot in a
// process-wide table of (pointer, generation). A `Ref<T>` copies the slot index and generation; it
// tests false as soon as its target is destroyed, because destruction bumps the slot's
// generation. Slots are recycled through a free list, and the generation tells a recycled slot
// from the one a handle was taken from. Everything runs on the main thread: the table takes no lock.

#include "platform/core/assert.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// A new change stamp, larger than any handed out before (one counter for the whole process):
// what transforms and scene objects mark their changes with, so that a reader that kept an old
// stamp sees any change since, wherever it happened.
inline uint64_t NextChangeStamp() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // Identity of this object for the rest of the run (never reused: slot + generation).
  uint64_t instanceId() const { return (uint64_t(_generation) << 32) | _slot; }

  // Resolves a slot/generation pair to the live object, or nullptr.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 private:
  template <class T>
  friend class Ref;
  std::string _name;
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};

// Weak handle. `if (ref)` is the "still exists" test; `ref->` on a dead handle asserts.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}               // NOLINT
  Ref(T* target) { Assign(target); }   // NOLINT: handles are taken from pointers everywhere
  Ref(T& target) { Assign(&target); }  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT
    Assign(static_cast<T*>(other.Get()));
  }

  // The target, or nullptr when it no longer exists.
  T* Get() const {
    if (_generation == 0) return nullptr;
    Object* o = Object::Resolve(_slot, _generation);
    return o ? static_cast<T*>(o) : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    SL_ASSERT(p, "dereferenced a handle whose target was destroyed");
    return p;
  }
  T& operator*() const { return *operator->(); }

  // Handle of another type to the same target, empty when the target is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  void Reset() { _slot = _generation = 0; }
  // True when both handles were taken from the same object (whether or not it still exists).
  bool operator==(const Ref& o) const { return _slot == o._slot && _generation == o._generation; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  uint64_t Key() const { return (uint64_t(_generation) << 32) | _slot; }

 private:
  template <class U>
  friend class Ref;
  void Assign(T* target) {
    if (!target) return;
    const Object* o = target;
    _slot = o->_slot;
    _generation = o->_generation;
  }
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};

}  // namespace platform
