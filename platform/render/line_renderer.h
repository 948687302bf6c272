#pragma once
// Draws a polyline facing the camera. Points are in world space, or in the transform's local
// space when `useWorldSpace` is false. Width (world units) and colour run from the start values
// to the end values along the line's length. With a `dashLength` above 0 the line is drawn as
// dashes of that length with `gapLength` between them (world units along the line, from its
// first point; each dash bends with the line).

#include "platform/render/renderer.h"

#include <span>
#include <vector>

namespace platform {

class LineRenderer final : public Renderer {
  SL_COMPONENT(LineRenderer)
 public:
  float startWidth = 1;
  float endWidth = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
  float dashLength = 0;  // 0: one solid line
  float gapLength = 0;

  int positionCount() const { return int(_positions.size()); }
  // Grows with points at the origin or drops points from the end.
  void SetPositionCount(int count);
  // Sets point `index`; ignored (with a warning) outside 0..positionCount-1.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Point `index` in world space, whichever space the points are given in.
  Vector3 GetWorldPosition(int index) const;
  // Replaces all points; the count follows.
  void SetPositions(std::span<const Vector3> positions);
  std::span<const Vector3> positions() const { return _positions; }

  void VisitFields(FieldVisitor& v) override;
  void Draw(detail::Canvas& canvas, const CameraProjection& view) override;
  Vector3 SortPoint() const override;

 private:
  std::vector<Vector3> _positions;
  // Per-draw scratch (kept to avoid allocating every frame).
  struct Projected {
    float x, y, halfWidth;
    Color color;
  };
  // Projects the stretch of the line from `from` to `to` (world units along it) into
  // `_projected`; false when a point lies outside the camera's range.
  bool ProjectStretch(const CameraProjection& view, float from, float to);
  // Appends `_projected` to the canvas as one strip with mitred joins.
  void AppendStrip(detail::Canvas& canvas);

  std::vector<Projected> _projected;
  std::vector<float> _along;  // world distance along the line at each point
};

}  // namespace platform
