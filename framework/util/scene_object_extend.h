#pragma once
// Get-or-add of components, position setters that change one or two coordinates, and component
// searches that leave out the object itself.

#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <vector>

namespace OrvoFramework {

class SceneObjectExtend {
 public:
  // The object's first T, or a newly added one.
  template <class T>
  static T& GetComponentOrAdd(platform::SceneObject& sceneObject) {
    if (T* existing = sceneObject.GetComponent<T>()) return *existing;
    return sceneObject.AddComponent<T>();
  }
};

// `space` kWorld (the default) changes the world position, kSelf the local one; the other
// coordinates keep their value in the same space.
class TransformExtend {
 public:
  static void SetPosX(platform::Transform& t, float x, platform::Space space = platform::Space::kWorld);
  static void SetPosY(platform::Transform& t, float y, platform::Space space = platform::Space::kWorld);
  static void SetPosZ(platform::Transform& t, float z, platform::Space space = platform::Space::kWorld);
  static void SetPosXY(platform::Transform& t, float x, float y,
                       platform::Space space = platform::Space::kWorld);
  static void SetPosXZ(platform::Transform& t, float x, float z,
                       platform::Space space = platform::Space::kWorld);
  static void SetPosYZ(platform::Transform& t, float y, float z,
                       platform::Space space = platform::Space::kWorld);

  template <class T>
  static T& GetComponentOrAdd(platform::Transform& t) {
    return SceneObjectExtend::GetComponentOrAdd<T>(t.sceneObject());
  }

  // Every T on the transform's object and its descendants, in search order (depth first, the
  // object before its children), minus those on the object itself. Components on inactive
  // objects only with `includeInactive`.
  template <class T>
  static std::vector<T*> GetComponentsInChildrenIgnoreSelf(platform::Transform& t,
                                                           bool includeInactive = true) {
    std::vector<T*> found;
    t.sceneObject().GetComponentsInChildren(found, includeInactive);
    const platform::SceneObject* self = &t.sceneObject();
    std::erase_if(found, [self](T* c) { return &c->sceneObject() == self; });
    return found;
  }
  // The first of those, or nullptr.
  template <class T>
  static T* GetComponentInChildrenIgnoreSelf(platform::Transform& t, bool includeInactive = true) {
    std::vector<T*> found = GetComponentsInChildrenIgnoreSelf<T>(t, includeInactive);
    return found.empty() ? nullptr : found.front();
  }
};

}  // namespace OrvoFramework
