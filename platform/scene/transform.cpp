/*
 * Derives world placement by walking the chain of parents on demand, and carries out hierarchy
 * edits on the lists of children that the scene objects and the engine own. No world value is
 * cached: a world setter converts its argument into the parent's space and stores it locally.
 * Changes of placement or parent go through Touch, whose stamps let a reader compare instead of
 * recomputing. Every walk follows the owners' _parent pointers, so a pointer and the list that
 * holds the object must change together.
 */
#include "platform/scene/transform.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace platform {

Transform* Transform::parent() const {
  SceneObject* p = _owner->_parent;
  return p ? p->_transform.get() : nullptr;
}

// Scale is applied first, then rotation, then the offset; the result is a point in the parent's
// space and goes on up. With position (1, 0, 0), scale 2 and no rotation, (3, 0, 0) becomes (7, 0,
// 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
  const Transform* t = parent();
  return t ? t->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* t = parent();
  Vector3 p = t ? t->InverseTransformPoint(world) : world;
  Vector3 unrotated = _localRotation.Inverse() * (p - _localPosition);
  // An axis scaled to 0 cannot be inverted; it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
          safeDiv(unrotated.z, _localScale.z)};
}

void Transform::Touch() {
  _stamp = NextChangeStamp();
  if (_owner->_watchedBelow) _owner->NoteChange(_owner->_watchedBelow > _owner->_watchers);
}

uint64_t Transform::changeStamp() const {
  uint64_t stamp = _stamp;
  // A parent's change counts as well: stamps 5 here, 9 on the parent and 7 above it give 9.
  for (const SceneObject* o = _owner->_parent; o; o = o->_parent)
    stamp = std::max(stamp, o->_transform->_stamp);
  return stamp;
}

bool Transform::IsIdentityChain() const {
  for (const Transform* t = this; t; t = t->parent())
    if (t->_localPosition != Vector3{} || t->_localRotation != Quaternion{} ||
        t->_localScale != Vector3::One())
      return false;
  return true;
}

// Skipping an identity chain hands local values back exactly, without the rounding of needless
// multiplications.
const Transform* Transform::PlacingParent() const {
  const Transform* t = parent();
  return t && !t->IsIdentityChain() ? t : nullptr;
}

Vector3 Transform::position() const {
  const Transform* t = PlacingParent();
  return t ? t->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p) {
  const Transform* t = PlacingParent();
  SetLocalPosition(t ? t->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  const Transform* t = PlacingParent();
  return t ? (t->rotation() * _localRotation).Normalized() : _localRotation;
}

void Transform::SetRotation(Quaternion q) {
  const Transform* t = PlacingParent();
  // Takes out the parent's world rotation: under a parent turned 90 degrees about y, a world turn
  // of 120 about y is stored as 30.
  _localRotation = (t ? t->rotation().Inverse() * q : q).Normalized();
  Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  const Transform* t = PlacingParent();
  _localRotation = (t ? t->rotation().Inverse() * q : q).Normalized();
  SetLocalPosition(t ? t->InverseTransformPoint(p) : p);  // takes the stamp
}

Vector3 Transform::lossyScale() const {
  const Transform* t = parent();
  return t ? Vector3::Scale(t->lossyScale(), _localScale) : _localScale;
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::kSelf)
    SetPosition(position() + TransformDirection(delta));
  else
    SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  if (space == Space::kSelf)
    SetLocalRotation(_localRotation * r);
  else
    SetRotation(r * rotation());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = *_owner;
  SceneObject* target = newParent ? &newParent->sceneObject() : nullptr;
  if (target == self._parent) return;
  for (SceneObject* a = target; a; a = a->_parent)
    SL_ASSERT(a != &self, "a transform cannot become a child of itself or of its descendant");

  // Read before the move, while the chain still leads through the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  Engine& engine = self.engine();
  std::vector<std::unique_ptr<SceneObject>>& from = self._parent ? self._parent->_children : engine._roots;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &self; });
  SL_ASSERT(it != from.end(), "scene object missing from its parent's children");
  // Ownership is taken out first, so that erasing the slot drops an empty pointer and not the
  // object.
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(it);
  if (target) {
    target->_children.push_back(std::move(owned));
  } else {
    engine._roots.push_back(std::move(owned));
  }
  // What is watched below moves with it.
  for (SceneObject* a = self._parent; a; a = a->_parent) a->_watchedBelow -= self._watchedBelow;
  // An ancestor of both the old and the new place loses the count and gets it back, so its total
  // stays right.
  for (SceneObject* a = target; a; a = a->_parent) a->_watchedBelow += self._watchedBelow;
  self._parent = target;
  Touch();
  if (target) self._survivesSceneLoad = false;  // only roots carry the mark

  // These setters convert through the new _parent, so it must be set by now. Scale is divided per
  // axis: a world scale of 6 under a parent scale of 2 is stored as 3, and a parent scale of 0
  // leaves the world value as it is.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = target ? target->transform().lossyScale() : Vector3::One();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    Touch();
  }
  OnParentChanged();
  engine.RefreshActive(self);
}

size_t Transform::childCount() const { return _owner->_children.size(); }

Transform& Transform::GetChild(size_t index) const {
  SL_ASSERT(index < _owner->_children.size(), "child index out of range");
  return *_owner->_children[index]->_transform;
}

int Transform::GetSiblingIndex() const {
  const auto& list = _owner->_parent ? _owner->_parent->_children : _owner->engine()._roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == _owner) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = _owner->_parent ? _owner->_parent->_children : _owner->engine()._roots;
  int from = GetSiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto owned = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  // The index is the final place, counted after the removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D.
  list.insert(list.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
  const auto& list = _owner->_parent ? _owner->_parent->_children : _owner->engine()._roots;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

// Empty parts are skipped, so "/Cup//Mouth" equals "Cup/Mouth" and an empty path gives this
// transform. Among children of the same name the first is taken, with no backtracking.
Transform* Transform::Find(std::string_view path) const {
  const SceneObject* node = _owner;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& c : node->_children)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
  }
  return node->_transform.get();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() const {
  const SceneObject* o = _owner;
  while (o->_parent) o = o->_parent;
  return *o->_transform;
}

}  // namespace platform
