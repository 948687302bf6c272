#pragma once
// Serialisable fields. A component declares its fields once, in `VisitFields`, by handing each
// to a `FieldVisitor`:
//
//   void VisitFields(FieldVisitor& v) override {
//     v("capacity", capacity);
//     v("cupTransform", _cupTransform);    // Ref<Transform>: a path inside the template
//     v("sprite", _sprite);                // Ref<Sprite>: a resource path
//   }
//
// The same declaration serves loading from templates and scenes, copying objects and the state
// probe. Handles are reached through `RefSlot`, a type-erased view that can read the target and
// assign a new one after checking its type.

#include "platform/core/object.h"
#include "platform/math/vector.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Asset;
class SceneObject;
class Transform;
class Component;

// What a handle field points at, which decides how it is written in JSON.
enum class RefKind {
  kSceneObject,  // path relative to the template root ("" is the root itself)
  kTransform,    // same as a scene object
  kComponent,    // path plus component type name
  kAsset,        // resource path
};

struct RefSlot {
  RefKind kind;
  const std::type_info* type;        // the handle's target type
  std::function<Object*()> get;      // current target or nullptr
  std::function<bool(Object*)> set;  // false (and no change) when the object is not a target type
};

template <class T>
RefSlot MakeRefSlot(Ref<T>& ref) {
  RefKind kind;
  if constexpr (std::is_base_of_v<Asset, T>)
    kind = RefKind::kAsset;
  else if constexpr (std::is_base_of_v<Transform, T>)
    kind = RefKind::kTransform;
  else if constexpr (std::is_base_of_v<SceneObject, T>)
    kind = RefKind::kSceneObject;
  else
    kind = RefKind::kComponent;
  return RefSlot{kind, &typeid(T), [&ref]() -> Object* { return ref.Get(); },
                 [&ref](Object* o) -> bool {
                   if (!o) {
                     ref.Reset();
                     return true;
                   }
                   T* t = dynamic_cast<T*>(o);
                   if (!t) return false;
                   ref = Ref<T>(t);
                   return true;
                 }};
}

// A list field seen through its size and its elements.
struct ListSlot {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& v) = 0;
  virtual void Field(std::string_view name, int& v) = 0;
  virtual void Field(std::string_view name, float& v) = 0;
  virtual void Field(std::string_view name, std::string& v) = 0;
  virtual void Field(std::string_view name, Vector2& v) = 0;
  virtual void Field(std::string_view name, Vector3& v) = 0;
  virtual void Field(std::string_view name, Quaternion& v) = 0;
  virtual void Field(std::string_view name, Color& v) = 0;
  virtual void Field(std::string_view name, const RefSlot& ref) = 0;
  // A list: the visitor may resize it, then visits each element under the name "name[i]"
  // through `element(i)`.
  virtual void List(std::string_view name, const ListSlot& list,
                    const std::function<void(size_t)>& element) = 0;

  template <class T>
  void operator()(std::string_view name, T& v) {
    if constexpr (std::is_enum_v<T>) {
      int i = static_cast<int>(v);
      Field(name, i);
      v = static_cast<T>(i);
    } else {
      Field(name, v);
    }
  }
  template <class T>
  void operator()(std::string_view name, Ref<T>& ref) {
    Field(name, MakeRefSlot(ref));
  }
  template <class T>
  void operator()(std::string_view name, std::vector<T>& list) {
    ListSlot slot{[&list] { return list.size(); }, [&list](size_t n) { list.resize(n); }};
    std::string elementName;
    List(name, slot, [&](size_t i) {
      elementName.assign(name).append("[").append(std::to_string(i)).append("]");
      (*this)(elementName, list[i]);
    });
  }
};

}  // namespace platform
