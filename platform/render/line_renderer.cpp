#include "platform/render/line_renderer.h"

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

void LineRenderer::SetPositionCount(int count) { _positions.resize(size_t(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    log::Warning("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside 0.." +
                 std::to_string(positionCount() - 1));
    return;
  }
  _positions[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return _positions[size_t(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  _positions.assign(positions.begin(), positions.end());
}

void LineRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("startColor", startColor);
  v("endColor", endColor);
  v("useWorldSpace", useWorldSpace);
  v("positions", _positions);
}

Vector3 LineRenderer::SortPoint() const {
  if (_positions.empty()) return transform().position();
  Vector3 sum;
  for (Vector3 p : _positions) sum += p;
  sum = sum / float(_positions.size());
  return useWorldSpace ? sum : transform().TransformPoint(sum);
}

// The line is built in screen space: each point gets an offset along the mitred normal of its two
// segments, so that joins stay closed; very sharp turns are capped at four times the half width.
void LineRenderer::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  const size_t n = _positions.size();
  if (n < 2) return;
  const Transform& t = transform();
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += Vector3::Distance(_positions[i - 1], _positions[i]);
  _projected.clear();
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) along += Vector3::Distance(_positions[i - 1], _positions[i]);
    const float f = total > 0 ? along / total : float(i) / float(n - 1);
    const Vector3 world = useWorldSpace ? _positions[i] : t.TransformPoint(_positions[i]);
    float x, y, depth;
    if (!detail::ProjectPoint(view, world, x, y, depth)) return;
    // Local-space widths follow the transform's scale, as the points do.
    float width = math::Lerp(startWidth, endWidth, f) * (useWorldSpace ? 1.0f : t.lossyScale().x);
    Projected p{x, y, 0.5f * width * view.PixelsPerUnit(depth), Color::Lerp(startColor, endColor, f)};
    // Repeated points add nothing but a degenerate segment.
    if (!_projected.empty() && std::fabs(_projected.back().x - x) < 1e-4f &&
        std::fabs(_projected.back().y - y) < 1e-4f)
      continue;
    _projected.push_back(p);
  }
  const size_t m = _projected.size();
  if (m < 2) return;

  canvas.vertices.clear();
  canvas.indices.clear();
  auto normalOf = [&](size_t a, size_t b) {
    Vector2 d(_projected[b].x - _projected[a].x, _projected[b].y - _projected[a].y);
    d = d.Normalized();
    return Vector2(-d.y, d.x);
  };
  for (size_t i = 0; i < m; ++i) {
    Vector2 normal;
    float scale = 1;
    if (i == 0) {
      normal = normalOf(0, 1);
    } else if (i == m - 1) {
      normal = normalOf(m - 2, m - 1);
    } else {
      Vector2 n1 = normalOf(i - 1, i), n2 = normalOf(i, i + 1);
      normal = (n1 + n2).Normalized();
      if (normal.SqrLength() < 0.5f) normal = n1;  // a full reversal
      scale = 1.0f / std::max(0.25f, Vector2::Dot(normal, n1));
    }
    const Projected& p = _projected[i];
    const Vector2 off = normal * (p.halfWidth * scale);
    const float v = float(i) / float(m - 1);
    canvas.vertices.push_back({p.x + off.x, p.y + off.y, p.color, v, 0});
    canvas.vertices.push_back({p.x - off.x, p.y - off.y, p.color, v, 1});
    if (i > 0) {
      const int b = int(2 * i);
      for (int k : {b - 2, b - 1, b + 1, b - 2, b + 1, b}) canvas.indices.push_back(k);
    }
  }
  Submit(canvas, nullptr);
}

}  // namespace platform
