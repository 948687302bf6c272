#include "platform/ui/image.h"

#include "platform/render/sprite.h"
#include "platform/scene/fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace platform {
namespace {

// Texture coordinates of a point of the rectangle (the whole texture spans the rectangle).
Vector2 UvOf(const Rect& r, Vector2 p) { return {(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; }

// Where the ray from the centre at `deg` degrees leaves the rectangle.
Vector2 EdgePoint(const Rect& r, float deg) {
  Vector2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float dx = std::cos(deg * kDeg2Rad), dy = std::sin(deg * kDeg2Rad);
  float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : INFINITY;
  float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : INFINITY;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

// A pie of `amount` of a turn from `origin`, clockwise or not, cut to the rectangle.
void AddRadial(UiMesh& mesh, const Rect& r, Color color, int origin, float amount, bool clockwise) {
  static constexpr std::array<float, 4> kStart = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[static_cast<size_t>(std::clamp(origin, 0, 3))];
  const float sweep = amount * 360;
  const float dir = clockwise ? -1.0f : 1.0f;  // y is up: clockwise turns the angle down
  const Vector2 c = r.center();
  // Corners passed on the way, kept in order of how far along the sweep they lie (an insertion
  // as each is found: at most four).
  std::array<std::pair<float, Vector2>, 4> corners;
  size_t n = 0;
  for (Vector2 corner : {r.min(), Vector2{r.x + r.width, r.y}, r.max(), Vector2{r.x, r.y + r.height}}) {
    float deg = std::atan2(corner.y - c.y, corner.x - c.x) * kRad2Deg;
    float along = std::fmod((deg - start) * dir + 720.0f, 360.0f);
    if (!(along > 0 && along < sweep)) continue;
    size_t at = n++;
    for (; at > 0 && corners[at - 1].first > along; --at) corners[at] = corners[at - 1];
    corners[at] = {along, corner};
  }
  int centre = mesh.Add(c, color, UvOf(r, c));
  int previous = mesh.Add(EdgePoint(r, start), color, UvOf(r, EdgePoint(r, start)));
  auto addPoint = [&](Vector2 p) {
    int i = mesh.Add(p, color, UvOf(r, p));
    mesh.AddTriangle(centre, previous, i);
    previous = i;
  };
  for (size_t i = 0; i < n; ++i) addPoint(corners[i].second);
  addPoint(EdgePoint(r, start + dir * sweep));
}

}  // namespace

void Image::PopulateMesh(UiMesh& mesh) const {
  const Rect r = rectTransform().rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Color c = drawColor();
  if (imageType == ImageType::kSimple) {
    mesh.AddQuad(r, c);
    return;
  }
  const float f = math::Clamp01(fillAmount);
  if (f <= 0) return;
  switch (fillMethod) {
    case FillMethod::kHorizontal: {
      Rect part{fillOrigin == 1 ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
      mesh.AddQuad(part, c, {fillOrigin == 1 ? 1 - f : 0, 0, f, 1});
      break;
    }
    case FillMethod::kVertical: {
      Rect part{r.x, fillOrigin == 1 ? r.y + r.height * (1 - f) : r.y, r.width, r.height * f};
      mesh.AddQuad(part, c, {0, fillOrigin == 1 ? 0 : 1 - f, 1, f});
      break;
    }
    case FillMethod::kRadial360:
      if (f >= 1)
        mesh.AddQuad(r, c);
      else
        AddRadial(mesh, r, c, fillOrigin, f, fillClockwise);
      break;
  }
}

const Texture* Image::meshTexture() const { return sprite ? &sprite->texture() : nullptr; }

void Image::SetNativeSize() {
  if (sprite) rectTransform().SetSizeDelta(sprite->size() * kCanvasUnitsPerSpriteUnit);
}

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v("sprite", sprite);
  v("imageType", imageType);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("fillClockwise", fillClockwise);
}

}  // namespace platform
