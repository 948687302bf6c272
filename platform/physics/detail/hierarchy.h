#pragma once
// Hierarchy walks shared by the 3D and 2D worlds: which body a collider belongs to, and where it
// sits on that body.

#include "platform/math/vector.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace platform::detail {

// The nearest T on the object or an ancestor, skipping `exclude` and components whose
// destruction was requested.
template <class T>
T* NearestInParents(const SceneObject& start, const T* exclude) {
  for (const SceneObject* o = &start; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* t = dynamic_cast<T*>(&o->GetComponentAt(i)); t && t != exclude && !t->isDestroyRequested()) return t;
  return nullptr;
}

struct Placement {
  Vector3 position;
  Quaternion rotation;
};

// Where the point `p` of `from`'s local space, and `from`'s axes, sit in the frame of `ancestor`
// (its position and rotation; its scale applied). Computed from the local placements between
// the two, so it does not drift while the ancestor moves.
inline Placement PlaceInAncestor(const Transform& from, const Transform& ancestor, Vector3 p) {
  Quaternion q{};
  for (const Transform* x = &from; x && x != &ancestor; x = x->parent()) {
    p = x->localPosition() + x->localRotation() * Vector3::Scale(x->localScale(), p);
    q = x->localRotation() * q;
  }
  return {Vector3::Scale(ancestor.lossyScale(), p), q};
}

}  // namespace platform::detail
