#pragma once
// Component types by name, so that templates and scenes can create them from their JSON.
//
// Registration is explicit: each layer has a `RegisterXxxComponents()` function that the app
// (and tests) call at start. Registration from static initialisers is not used, because the
// linker drops unreferenced objects of a static library and their initialisers with them.
// The registry is process-wide and not locked: register on the main thread, before engines run.
//
// Transform kinds other than the plain `Transform` (the UI's rect transform) are registered the
// same way, under the name that a node's "transform": {"type": ...} gives.

#include "platform/scene/component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;
class Transform;

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  using TransformFactory = std::unique_ptr<Transform> (*)(SceneObject&);

  // Registers T under `T::StaticTypeName()` (declared by SL_COMPONENT). Registering the same
  // type again is harmless; another type under a taken name replaces it with a warning.
  template <class T>
  static void Register() {
    Register(T::StaticTypeName(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
  static void Register(std::string_view typeName, Factory factory);

  // A new, unattached component of the named type, or nullptr when the name is unknown.
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static bool Has(std::string_view typeName);
  // Every registered component type name, sorted.
  static std::vector<std::string> Names();

  // Transform kinds: T is built as T(SceneObject&).
  template <class T>
  static void RegisterTransform(std::string_view typeName) {
    RegisterTransform(typeName,
                      [](SceneObject& o) -> std::unique_ptr<Transform> { return std::make_unique<T>(o); });
  }
  static void RegisterTransform(std::string_view typeName, TransformFactory factory);
  // A transform of the named kind for `owner`, or nullptr when the name is unknown.
  static std::unique_ptr<Transform> CreateTransform(std::string_view typeName, SceneObject& owner);
};

}  // namespace platform
