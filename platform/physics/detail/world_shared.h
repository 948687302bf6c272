#pragma once
// What the 3D and the 2D worlds share: the lists of their members, the hierarchy walks that
// tell which body a collider belongs to and where it sits on it, and the length of a ray cast.

#include "platform/math/vector.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::detail {

// Members of a world's list know their `index` in it: adding is a push, removing moves the last
// member into the gap (an order that depends only on the joins and leaves, so runs repeat).
template <class T>
void AddMember(std::vector<T*>& list, T& member) {
  member.index = list.size();
  list.push_back(&member);
}
template <class T>
void RemoveMember(std::vector<T*>& list, T& member) {
  T* last = list.back();
  list[member.index] = last;
  last->index = member.index;
  list.pop_back();
}

// The nearest T on the object or an ancestor, skipping `exclude` and components whose
// destruction was requested.
template <class T>
T* NearestInParents(const SceneObject& start, const T* exclude) {
  for (const SceneObject* o = &start; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* t = dynamic_cast<T*>(&o->GetComponentAt(i)); t && t != exclude && !t->isDestroyRequested())
        return t;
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

// `maxDistance`, cut just past where the ray (unit `dir`) leaves the box [lo, hi], so that an
// endless ray is cast over a finite, precise length. 0 when the ray misses the box.
inline float RayLengthInBox(Vector3 origin, Vector3 dir, Vector3 lo, Vector3 hi, float maxDistance) {
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  float tmin = 0, tmax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < l[i] || o[i] > h[i]) return 0;
      continue;
    }
    float t0 = (l[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    if (tmax < tmin) return 0;
  }
  return std::min(maxDistance, tmax + 1e-3f);
}

}  // namespace platform::detail
