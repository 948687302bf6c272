/*
 * Draws a liquid as flat quads in the transform's local x/y plane and reports where its surface
 * and inside corners lie in the world. SetBand stores the layers; Draw turns their amounts into
 * heights, gathers all quads in the canvas and submits them once. SurfacePoint and Draw clamp the
 * level alike, so both place the surface at the same height.
 */
#include "platform/render/liquid_container.h"

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/scene/transform.h"

#include <algorithm>

namespace platform {

void LiquidContainer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v("level", level);
  v("surfaceColor", surfaceColor);
  v("bodyColor", bodyColor);
  v("size", size);
  v("bottomWidth", bottomWidth);
  v("surfaceThickness", surfaceThickness);
}

bool LiquidContainer::SetBand(int key, Color color, float amount) {
  for (int i = 0; i < _bandCount; ++i) {
    if (_bands[static_cast<size_t>(i)].key != key) continue;
    _bands[static_cast<size_t>(i)].color = color;
    _bands[static_cast<size_t>(i)].amount = amount;
    return true;
  }
  // Tested after the search, so a full set still takes new values for a key it already holds.
  if (_bandCount == kMaxBands) return false;
  _bands[static_cast<size_t>(_bandCount++)] = {key, color, amount};
  return true;
}

Vector3 LiquidContainer::SurfacePoint() const {
  return transform().TransformPoint({0, size.y * (math::Clamp01(level) - 0.5f), 0});
}

std::array<Vector3, 2> LiquidContainer::InsideCorners() const {
  const Transform& t = transform();
  return {t.TransformPoint({-size.x / 2, -size.y / 2, 0}), t.TransformPoint({size.x / 2, size.y / 2, 0})};
}

void LiquidContainer::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  const float fill = math::Clamp01(level);
  if (fill <= 0) return;
  const Transform& t = transform();
  const float bottom = -size.y / 2, surface = bottom + size.y * fill;
  // Half width at a height: the glass widens linearly from the bottom to the top.
  auto half = [&](float y) { return 0.5f * size.x * math::Lerp(bottomWidth, 1.0f, (y - bottom) / size.y); };
  auto quad = [&](float y0, float y1, Color c) {
    // Returning here on an empty range also keeps half from dividing by a size.y of 0.
    if (y1 <= y0 || c.a <= 0) return;
    const Vector3 corners[4] = {t.TransformPoint({-half(y1), y1, 0}), t.TransformPoint({half(y1), y1, 0}),
                                t.TransformPoint({half(y0), y0, 0}), t.TransformPoint({-half(y0), y0, 0})};
    detail::AddQuad(canvas, view, corners, c, 0, 0, 1, 1);
  };
  canvas.vertices.clear();
  canvas.indices.clear();
  float total = 0;
  // Negative amounts count as 0. A total of 0 falls back to bodyColor, so the share below never
  // divides by zero.
  for (const Band& band : bands()) total += std::max(0.0f, band.amount);
  if (total > 0) {
    // Each band from where the one below it ends up to the surface, over the bands below: the
    // next band covers the rest, so that neighbours meet without a seam of whole-pixel rounding.
    float below = 0;
    for (const Band& band : bands()) {
      // With bottom -1, surface 0.5 and amounts 1 and 3, the quads start at -1 and at -1 + 1.5 *
      // 0.25 = -0.625.
      quad(bottom + (surface - bottom) * (below / total), surface, band.color);
      below += std::max(0.0f, band.amount);
    }
  } else {
    quad(bottom, surface, bodyColor);
  }
  // Capped at the filled height, so the surface band of a nearly empty glass does not reach below
  // its bottom.
  const float thickness = std::min(surface - bottom, size.y * std::max(0.0f, surfaceThickness));
  quad(surface - thickness, surface, surfaceColor);
  Submit(canvas, nullptr);
}

}  // namespace platform
