/*
 * Lays out UI rectangles from anchors, pivot, size delta and anchored position, measured against
 * the parent's rectangle. Sizes are computed on request by walking up the rect parents, but local
 * positions are stored, so each change must derive them again. Setters therefore write their
 * fields and relayout this element and its rect children, recursively. Setting a local position
 * works the other way and updates the anchored position.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

#include <memory>

namespace platform {
namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

RectTransform& RectTransform::Ensure(SceneObject& object) {
  if (RectTransform* rt = Of(object.transform())) return *rt;
  object.ReplaceTransform(std::make_unique<RectTransform>(object));
  // Fetched again from the object, since the transform it had before has been replaced.
  auto& rt = static_cast<RectTransform&>(object.transform());
  rt.RelayoutChildren();
  return rt;
}

Rect RectTransform::ParentRect() const {
  Transform* p = parent();
  if (!p || !p->IsRect()) return {};
  return static_cast<const RectTransform*>(p)->rect();
}

// With a parent 800 wide, anchors 0.25 to 0.75 and a size delta of -20, the width is 380; a pivot
// of 0.5 puts x at -190.
Rect RectTransform::rect() const {
  Vector2 parentSize = ParentRect().size();
  Vector2 size{parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
               parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// With a parent spanning x -400 to 400, anchors 0.25 to 0.75 and pivot 0, the fraction is 0.25 and
// the reference x is -200.
Vector2 RectTransform::AnchorReference() const {
  Rect parentRect = ParentRect();
  return parentRect.min() + Lerp(Vector2{}, parentRect.size(), Lerp(_anchorMin, _anchorMax, _pivot));
}

void RectTransform::SetLocalPosition(Vector3 p) {
  Transform::SetLocalPosition(p);
  _anchoredPosition = Vector2{p.x, p.y} - AnchorReference();
}

void RectTransform::Relayout() {
  Vector2 xy = AnchorReference() + _anchoredPosition;
  // Calls the base version because the override would recompute the anchored position, which is
  // the input here.
  Transform::SetLocalPosition({xy.x, xy.y, localPosition().z});
  RelayoutChildren();
}

void RectTransform::RelayoutChildren() {
  for (size_t i = 0; i < childCount(); ++i)
    if (RectTransform* child = Of(GetChild(i))) child->Relayout();
}

void RectTransform::OnParentChanged() { Relayout(); }

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, _anchorMax); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(_anchorMin, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  _anchorMin = min;
  _anchorMax = max;
  Relayout();
}

void RectTransform::SetPivot(Vector2 v) {
  _pivot = v;
  Relayout();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  _anchoredPosition = v;
  Relayout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  _sizeDelta = v;
  Relayout();
}

// Solves the size formula for the size delta: 300 wide in an 800 wide parent with anchors 0.25 to
// 0.75 needs 300 - 400 = -100.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Vector2 parentSize = ParentRect().size();
  Vector2 d = _sizeDelta;
  if (axis == RectAxis::kHorizontal)
    d.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
  else
    d.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
  SetSizeDelta(d);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& out) const {
  Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.y + r.height, 0};
  out[2] = {r.x + r.width, r.y + r.height, 0};
  out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& out) const {
  GetLocalCorners(out);
  for (Vector3& c : out) c = TransformPoint(c);
}

void RectTransform::VisitFields(FieldVisitor& v) {
  // The visitor works on copies, so several new values lead to one layout and a visit that changes
  // nothing returns early.
  Vector2 anchorMin = _anchorMin, anchorMax = _anchorMax, pivot = _pivot;
  Vector2 anchoredPosition = _anchoredPosition, sizeDelta = _sizeDelta;
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
  const bool placementChanged = anchorMin != _anchorMin || anchorMax != _anchorMax || pivot != _pivot;
  const bool positionGiven = anchoredPosition != _anchoredPosition;
  if (!placementChanged && !positionGiven && sizeDelta == _sizeDelta) return;
  const Vector3 local = localPosition();
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  _pivot = pivot;
  _sizeDelta = sizeDelta;
  // A change of size delta alone also comes here and writes the same anchored position back.
  if (positionGiven || !placementChanged) {
    _anchoredPosition = anchoredPosition;
    Relayout();
  } else {
    SetLocalPosition(local);  // derives the anchored position for the new anchors
    // The call above places only this element; its rectangle may have changed, so the children
    // need placing too.
    RelayoutChildren();
  }
}

}  // namespace platform
