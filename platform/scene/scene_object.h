#pragma once
// A node of the scene: name, tag, layer, active flag, a transform, the components it owns and
// its children. Objects are created in the current engine (see engine.h) and destroyed through
// Destroy, which is carried out at the end of the frame.

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Engine;

class SceneObject : public Object {
 public:
  // Creates an active object at the root of the current engine's scene, or under `parent`
  // (keeping local placement zero).
  static SceneObject& Create(std::string name, Transform* parent = nullptr);

  ~SceneObject() override;

  Engine& engine() const { return *_engine; }
  Transform& transform() const { return *_transform; }
  // Replaces the transform with another kind (the UI's rect transform), keeping placement and
  // hierarchy. Only before handles to the old transform are taken.
  void ReplaceTransform(std::unique_ptr<Transform> transform);

  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer);

  // For a module that keeps its own copy of where objects are (the 3D physics world, for the
  // objects of its colliders and bodies): while an object is watched, each change of its
  // placement (its own or a parent's) and of its layer is written down in the engine's list of
  // watched changes (Engine::watchedChanges), once until the list is cleared. Calls pair up.
  void Watch();
  void Unwatch();

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  // Activates or deactivates this object; activation hooks run inside the call.
  void SetActive(bool active);

  bool isDestroyRequested() const { return _destroyRequested; }
  bool survivesSceneLoad() const { return _survivesSceneLoad; }

  SceneObject* parent() const { return _parent; }
  size_t childCount() const { return _children.size(); }
  SceneObject& GetChild(size_t index) const { return *_children[index]; }

  // Adds a component. On an active object its OnCreate and OnActivate run inside this call.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  size_t componentCount() const { return _components.size(); }
  // Change stamp of the list of components: a new value, larger than any before it (from one
  // counter shared by all objects), each time a component is added or removed.
  uint64_t componentsStamp() const { return _componentsStamp; }
  Component& GetComponentAt(size_t index) const { return *_components[index]; }

  // The first component of type T on this object (destroy-requested ones included), or nullptr.
  // For a final class with SL_COMPONENT of its own this and the forms below compare type keys
  // (see ComponentCast); for other types they cast.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (T* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // Depth-first over this object and its descendants, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Engine;
  friend class Transform;
  SceneObject(Engine& engine, std::string name);
  // Writes down a change of a watched object; `subtree`: its placement changed and objects below
  // it are watched too.
  void NoteChange(bool subtree);

  Engine* _engine;
  SceneObject* _parent = nullptr;
  std::unique_ptr<Transform> _transform;
  std::vector<std::unique_ptr<SceneObject>> _children;  // sibling order
  std::vector<std::unique_ptr<Component>> _components;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _survivesSceneLoad = false;
  bool _destroyRequested = false;
  uint64_t _componentsStamp = NextChangeStamp();
  uint32_t _watchers = 0;      // Watch calls on this object ...
  uint32_t _watchedBelow = 0;  // ... and on it and its descendants
  uint8_t _noted = 0;          // in the engine's list: kNotedSelf, kNotedSubtree
  static constexpr uint8_t kNotedSelf = 1, kNotedSubtree = 2;
};

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}

}  // namespace platform
