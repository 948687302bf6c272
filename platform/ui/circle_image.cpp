#include "platform/ui/circle_image.h"

#include "platform/scene/fields.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Texture coordinates of a local point: the whole texture spans the rect, (0, 0) top left.
Vector2 UvOf(const Rect& r, Vector2 p) { return {(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; }

// The point at `radius` in the direction `turn` (0 at the top, growing clockwise) of a whole turn.
Vector2 OnCircle(float radius, float turn) {
  const float a = (0.25f - turn) * 2 * kPi;
  return {radius * std::cos(a), radius * std::sin(a)};
}

}  // namespace

float CircleImage::radius() const {
  const RectTransform& rt = rectTransform();
  return rt.rect().width * rt.pivot().x;
}

void CircleImage::Rebuild() const {
  _mesh.Clear();
  _dirty = false;
  _builtRect = rectTransform().rect();
  _builtColor = drawColor();
  const Rect& r = _builtRect;
  const float outer = radius();
  const float part = math::Clamp01(fillPercent);
  if (r.width <= 0 || r.height <= 0 || outer <= 0 || part <= 0 || segments < 1) return;
  if (!fill && thickness <= 0) return;
  const float inner = fill ? 0 : std::max(0.0f, outer - thickness);
  const int steps = std::max(1, static_cast<int>(std::ceil(static_cast<float>(segments) * part)));
  const Color c = _builtColor;
  auto add = [&](Vector2 p) { return _mesh.Add(p, c, UvOf(r, p)); };
  if (inner <= 0) {  // a disc (or a sector of one): a fan about the centre
    const int centre = add({0, 0});
    int previous = add(OnCircle(outer, 0));
    for (int i = 1; i <= steps; ++i) {
      const int next = add(OnCircle(outer, part * static_cast<float>(i) / static_cast<float>(steps)));
      _mesh.AddTriangle(centre, previous, next);
      previous = next;
    }
    return;
  }
  int previousOuter = add(OnCircle(outer, 0));
  int previousInner = add(OnCircle(inner, 0));
  for (int i = 1; i <= steps; ++i) {
    const float turn = part * static_cast<float>(i) / static_cast<float>(steps);
    const int nextOuter = add(OnCircle(outer, turn));
    const int nextInner = add(OnCircle(inner, turn));
    _mesh.AddTriangle(previousOuter, nextOuter, nextInner);
    _mesh.AddTriangle(previousOuter, nextInner, previousInner);
    previousOuter = nextOuter;
    previousInner = nextInner;
  }
}

void CircleImage::PopulateMesh(UiMesh& mesh) const {
  if (_dirty || rectTransform().rect() != _builtRect || drawColor() != _builtColor) Rebuild();
  mesh.vertices.insert(mesh.vertices.end(), _mesh.vertices.begin(), _mesh.vertices.end());
  mesh.indices.insert(mesh.indices.end(), _mesh.indices.begin(), _mesh.indices.end());
}

bool CircleImage::HitTestLocal(Vector2 local) const {
  const float outer = radius();
  const float d = local.Length();
  if (d > outer) return false;
  if (!fill && d < outer - thickness) return false;
  const float part = math::Clamp01(fillPercent);
  if (part >= 1) return true;
  // How far clockwise from the top the point lies, as a fraction of a turn.
  const float turn = std::fmod(0.25f - std::atan2(local.y, local.x) / (2 * kPi) + 1.0f, 1.0f);
  return turn <= part;
}

void CircleImage::VisitFields(FieldVisitor& v) {
  Image::VisitFields(v);
  v("thickness", thickness);
  v("fill", fill);
  v("fillPercent", fillPercent);
  v("segments", segments);
}

}  // namespace platform
