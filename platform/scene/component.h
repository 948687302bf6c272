#pragma once
// Base class of everything that lives on a scene object and is called by the engine.
//
// Life cycle (see frame_loop.cpp for the order within a frame):
//   OnCreate      once, when the component first is on an active object (inside AddComponent
//                 when the object is active, else at the object's first activation)
//   OnActivate    each time the component becomes active and enabled (right after OnCreate too)
//   OnStart       once, before the component's first OnFrame, only while active
//   OnFrame, OnPhysicsStep, OnLateFrame   while active and enabled
//   OnDeactivate  each time it stops being active and enabled, including before destruction
//   OnDestroy     once, when the destruction requested with Destroy is carried out
//   OnTriggerEnter, OnContactEnter        physics callbacks (delivered after the step)

#include "platform/core/object.h"
#include "platform/scene/fields.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class SceneObject;
class Transform;
class Collider;
struct Contact;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Simple type name, as written in templates ("Cup", "WaterOutlet").
  virtual std::string_view TypeName() const = 0;
  // Identity of an exact class: the address of a byte of its own, one per class that declares
  // itself with SL_COMPONENT (`T::StaticTypeKey()`). typeKey() is the key of the nearest class
  // up from this object's own class that has one; nullptr when none has.
  using TypeKey = const void*;
  virtual TypeKey typeKey() const { return nullptr; }
  // Serialisable fields; see fields.h.
  virtual void VisitFields(FieldVisitor&) {}

  SceneObject& sceneObject() const { return *_owner; }
  Transform& transform() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isDestroyRequested() const { return _destroyRequested; }

  // Shortcuts to the components of the same object.
  template <class T>
  T* GetComponent() const;

  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDeactivate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnContactEnter(const Contact&) {}

  // The physics callbacks this class overrides (kContactCallback, kTriggerCallback): the world
  // calls only those. SL_COMPONENT works them out for its class; a class without it takes both
  // (so a class that overrides one must use SL_COMPONENT, or derive straight from one that has none).
  static constexpr uint8_t kContactCallback = 1, kTriggerCallback = 2;
  virtual uint8_t physicsCallbacks() const { return kContactCallback | kTriggerCallback; }
  // The per-frame hooks this class overrides (kPhysicsStepHook, kFrameHook, kLateFrameHook): each
  // pass walks only the components whose class has its hook. Worked out the same way, with the
  // same rule: a class that overrides one uses SL_COMPONENT itself.
  static constexpr uint8_t kPhysicsStepHook = 1, kFrameHook = 2, kLateFrameHook = 4;
  virtual uint8_t frameHooks() const { return kPhysicsStepHook | kFrameHook | kLateFrameHook; }
  template <class PhysicsStepFn, class FrameFn, class LateFrameFn>
  static constexpr uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    return (std::is_same_v<PhysicsStepFn, Hook> ? 0 : kPhysicsStepHook) |
           (std::is_same_v<FrameFn, Hook> ? 0 : kFrameHook) |
           (std::is_same_v<LateFrameFn, Hook> ? 0 : kLateFrameHook);
  }
  // From the types of `&T::OnContactEnter` and `&T::OnTriggerEnter`: still Component's own
  // member type when no class between T and Component overrides it.
  template <class ContactFn, class TriggerFn>
  static constexpr uint8_t PhysicsCallbacksOf() {
    return (std::is_same_v<ContactFn, void (Component::*)(const Contact&)> ? 0 : kContactCallback) |
           (std::is_same_v<TriggerFn, void (Component::*)(Collider&)> ? 0 : kTriggerCallback);
  }

 protected:
  // The byte behind `T::StaticTypeKey()`. Not const: a linker that folds identical read-only
  // data could give two classes one address.
  template <class T>
  static inline char kTypeKeyByte = 0;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* _owner = nullptr;
  bool _enabled = true;
  bool _created = false;      // OnCreate has run
  bool _active = false;       // between OnActivate and OnDeactivate
  bool _started = false;      // OnStart has run
  bool _startQueued = false;  // in the engine's list of components waiting to start
  bool _destroyRequested = false;
  bool _destroyed = false;  // OnDestroy has run
};

// A final class that declares itself with SL_COMPONENT: a component is a T exactly when its
// typeKey() is T's own key. A final class that inherits its key from a base is not one (its
// objects answer the base's key), nor is any class others may derive from.
template <class T>
concept ExactComponentType = std::is_final_v<T> && std::is_same_v<typename T::ComponentClass, T>;

// `c` as a T, or nullptr when it is not one. For an exact component type a compare of keys, else
// a dynamic_cast (base classes, interfaces).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (ExactComponentType<T>)
    return c->typeKey() == T::StaticTypeKey() ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace platform

// Declares the type name and the type key of a component class. Put it first in the class body.
#define SL_COMPONENT(Type)                                                                         \
 public:                                                                                           \
  using ComponentClass = Type;                                                                     \
  static constexpr std::string_view StaticTypeName() { return #Type; }                             \
  std::string_view TypeName() const override { return #Type; }                                     \
  static constexpr TypeKey StaticTypeKey() { return &kTypeKeyByte<Type>; }                         \
  TypeKey typeKey() const override { return StaticTypeKey(); }                                     \
  uint8_t physicsCallbacks() const override {                                                      \
    return PhysicsCallbacksOf<decltype(&Type::OnContactEnter), decltype(&Type::OnTriggerEnter)>(); \
  }                                                                                                \
  uint8_t frameHooks() const override {                                                            \
    return FrameHooksOf<decltype(&Type::OnPhysicsStep), decltype(&Type::OnFrame),                  \
                        decltype(&Type::OnLateFrame)>();                                           \
  }                                                                                                \
                                                                                                   \
 private:
