#pragma once
// Placement of a scene object: local position, rotation and scale relative to the parent, and the
// world placement derived from the chain of parents. The hierarchy itself (parent, children,
// sibling order) is kept by the scene objects; the transform is the view the game uses for it.

#include "platform/core/object.h"
#include "platform/math/vector.h"

#include <cstdint>
#include <string_view>

namespace platform {

class SceneObject;
class FieldVisitor;

enum class Space { kWorld = 0, kSelf = 1 };

class Transform : public Object {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}

  SceneObject& sceneObject() const { return *_owner; }

  // Local placement, relative to the parent.
  Vector3 localPosition() const { return _localPosition; }
  // Every change of the local position goes through here (the rect transform keeps its anchored
  // position in step).
  virtual void SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Touch();
  }
  Quaternion localRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    Touch();
  }
  Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) {
    _localRotation = Quaternion::Euler(deg);
    Touch();
  }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) {
    _localScale = s;
    Touch();
  }

  // Change stamp of the world placement: the newest stamp up the chain of parents. Every change
  // of a local position, rotation or scale, and every change of parent, takes a new stamp from
  // one counter (NextChangeStamp), larger than any before it; so the world placement of
  // this transform is unchanged exactly while this value is. A reader keeps the value it saw
  // when it last read the placement and compares.
  uint64_t changeStamp() const;

  // World placement.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  // Both at once: one walk up to the parent, one change stamp.
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  // Product of the scales up the chain (exact without rotation between levels).
  Vector3 lossyScale() const;

  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 forward() const { return rotation() * Vector3::Forward(); }

  // Point / direction conversions between this transform's local space and the world.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

  void Translate(Vector3 delta, Space space = Space::kSelf);
  void Rotate(Vector3 eulerDeg, Space space = Space::kSelf);

  // Hierarchy.
  Transform* parent() const;
  // Re-parents; with `worldPositionStays` the world placement is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform& GetChild(size_t index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Descendant by a path of child names separated by '/', or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root() const;

  // True for the rect transforms of the user interface.
  virtual bool IsRect() const { return false; }
  // Kind name as written in templates ("transform": {"type": ...}); see component_registry.h.
  virtual std::string_view TypeName() const { return "Transform"; }
  // Fields of a derived kind beyond position, rotation and scale (which templates handle).
  virtual void VisitFields(FieldVisitor&) {}

 protected:
  // Called after the parent changed (the rect transform lays itself out in the new parent).
  virtual void OnParentChanged() {}

 private:
  // A new change stamp; the change is written down when something watches this object or one
  // below it (SceneObject::Watch).
  void Touch();
  // This transform and every one up its chain leave placements as they are (a pool's or a
  // level's root, say): world and local are the same below it.
  bool IsIdentityChain() const;
  // The parent, unless the world placement of everything under it is its local placement.
  const Transform* PlacingParent() const;

  SceneObject* _owner;
  Vector3 _localPosition{};
  Quaternion _localRotation{};
  Vector3 _localScale = Vector3::One();
  uint64_t _stamp = NextChangeStamp();
};

}  // namespace platform
