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
  v("dashLength", dashLength);
  v("gapLength", gapLength);
  v("positions", _positions);
}

Vector3 LineRenderer::SortPoint() const {
  if (_positions.empty()) return transform().position();
  Vector3 sum;
  for (Vector3 p : _positions) sum += p;
  sum = sum / float(_positions.size());
  return useWorldSpace ? sum : transform().TransformPoint(sum);
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

bool LineRenderer::ProjectStretch(const CameraProjection& view, float from, float to) {
  _projected.clear();
  const Transform& t = transform();
  const float total = _along.back();
  // Local-space widths follow the transform's scale, as the points do.
  const float widthScale = useWorldSpace ? 1.0f : t.lossyScale().x;
  auto add = [&](Vector3 point, float at) {
    const Vector3 world = useWorldSpace ? point : t.TransformPoint(point);
    float x, y, depth;
    if (!detail::ProjectPoint(view, world, x, y, depth)) return false;
    // Repeated points add nothing but a degenerate segment.
    if (!_projected.empty() && std::fabs(_projected.back().x - x) < 1e-4f &&
        std::fabs(_projected.back().y - y) < 1e-4f)
      return true;
    const float f = total > 0 ? at / total : 0;
    const float width = math::Lerp(startWidth, endWidth, f) * widthScale;
    _projected.push_back(
        {x, y, 0.5f * width * view.PixelsPerUnit(depth), Color::Lerp(startColor, endColor, f)});
    return true;
  };
  auto pointAt = [&](size_t i, float at) {
    const float a = _along[i - 1], b = _along[i];
    return Vector3::Lerp(_positions[i - 1], _positions[i], b > a ? (at - a) / (b - a) : 0);
  };
  bool started = false;
  for (size_t i = 1; i < _positions.size(); ++i) {
    if (_along[i] < from) continue;
    if (!started && !add(pointAt(i, from), from)) return false;
    started = true;
    if (_along[i] >= to) return add(pointAt(i, to), to);
    if (!add(_positions[i], _along[i])) return false;
  }
  return true;
}

// Each point gets an offset along the mitred normal of its two segments, so that joins stay
// closed; very sharp turns are capped at four times the half width.
void LineRenderer::AppendStrip(detail::Canvas& canvas) {
  const size_t m = _projected.size();
  if (m < 2) return;
  const int base = int(canvas.vertices.size());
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
      const int b = base + int(2 * i);
      for (int k : {b - 2, b - 1, b + 1, b - 2, b + 1, b}) canvas.indices.push_back(k);
    }
  }
}

// The line is built in screen space, as one strip or one strip per dash; it is not drawn at all
// when one of its points lies outside the camera's range.
void LineRenderer::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  const size_t n = _positions.size();
  if (n < 2) return;
  _along.resize(n);
  _along[0] = 0;
  for (size_t i = 1; i < n; ++i)
    _along[i] = _along[i - 1] + Vector3::Distance(_positions[i - 1], _positions[i]);
  const float total = _along.back();
  canvas.vertices.clear();
  canvas.indices.clear();
  if (dashLength > 0 && total > 0) {
    // Dashes so short that a line would need more than this many are drawn longer: the pattern
    // keeps its proportion and a frame its bounded cost.
    constexpr float kMaxDashes = 4096;
    const float period = std::max(dashLength + std::max(0.0f, gapLength), total / kMaxDashes);
    const float dash = dashLength * period / (dashLength + std::max(0.0f, gapLength));
    for (int k = 0; float(k) * period < total; ++k) {
      const float from = float(k) * period;
      if (!ProjectStretch(view, from, std::min(total, from + dash))) return;
      AppendStrip(canvas);
    }
  } else {
    if (!ProjectStretch(view, 0, total)) return;
    AppendStrip(canvas);
  }
  if (canvas.indices.empty()) return;
  Submit(canvas, nullptr);
}

}  // namespace platform
