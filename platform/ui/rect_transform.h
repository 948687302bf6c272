#pragma once
// The placement of a user-interface element: a rectangle laid out inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 bottom left, 1,1 top right). Two anchor
// corners that differ stretch the element with its parent. The rectangle's size is
//   parent size * (anchorMax - anchorMin) + sizeDelta,
// and its pivot (a fraction of its own rectangle) sits at anchoredPosition from the anchor
// reference point, the point between the anchor corners interpolated by the pivot. Units are
// canvas units (reference pixels), y up.
//
// The anchored position is what the element keeps: when the parent's rectangle changes (the
// canvas follows the window) or the element moves to another parent without keeping its world
// position, the local position is derived again from it. Setting the local or world position
// through the Transform interface updates the anchored position instead. Local rotation and
// scale turn and scale the rectangle about its pivot and do not take part in the layout.

#include "platform/math/vector.h"
#include "platform/scene/transform.h"

#include <array>
#include <string_view>

namespace platform {

class FieldVisitor;

// Axis-aligned rectangle: position of the lower left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

enum class RectAxis { kHorizontal = 0, kVertical = 1 };

class RectTransform : public Transform {
 public:
  explicit RectTransform(SceneObject& owner) : Transform(owner) {}

  // The object's rect transform; a plain transform is replaced by one first (keeping placement,
  // so do it before handles to the old transform are taken).
  static RectTransform& Ensure(SceneObject& object);
  // The transform as a rect transform, or nullptr when it is a plain one.
  static RectTransform* Of(Transform& transform) {
    return transform.IsRect() ? static_cast<RectTransform*>(&transform) : nullptr;
  }

  bool IsRect() const override { return true; }
  std::string_view TypeName() const override { return "RectTransform"; }

  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  Vector2 anchoredPosition() const { return _anchoredPosition; }
  Vector2 sizeDelta() const { return _sizeDelta; }
  // Each setter keeps the other four values and lays the element and its children out again.
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Makes the rectangle `size` long along `axis` with the anchors it has.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // Corners in local / world space: lower left, upper left, upper right, lower right.
  void GetLocalCorners(std::array<Vector3, 4>& out) const;
  void GetWorldCorners(std::array<Vector3, 4>& out) const;

  // Local position; x and y become the anchored position relative to the anchor reference.
  void SetLocalPosition(Vector3 p) override;

  // The layout fields as templates write them: anchorMin, anchorMax, pivot, anchoredPosition,
  // sizeDelta, applied as one change. When the anchors or the pivot change and no new anchored
  // position comes with them, the local position is kept instead (a template that places a
  // rect by "position" alone).
  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnParentChanged() override;

 private:
  // Size and lower left corner of the parent's rectangle in the parent's local space (zero when
  // the parent is not a rect transform).
  Rect ParentRect() const;
  // The point of the parent's rectangle that the anchored position is measured from.
  Vector2 AnchorReference() const;
  // Derives the local position from the anchored position and lays the children out again.
  void Relayout();
  void RelayoutChildren();

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{};
  Vector2 _sizeDelta{100, 100};
};

}  // namespace platform
