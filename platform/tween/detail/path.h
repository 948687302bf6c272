#pragma once
// A tween path: waypoints turned into a polyline (sampled along a Catmull-Rom curve, or as the
// straight segments themselves) that is walked by arc length, so that a path tween moves at an
// even speed. Platform-internal.

#include "platform/math/vector.h"

#include <span>
#include <vector>

namespace platform {
enum class PathType;
}

namespace platform::detail {

class TweenPath {
 public:
  // `points` includes the start of the path; `resolution` samples per segment of a curve.
  void Build(PathType type, std::span<const Vector3> points, int resolution);

  // The point at `fraction` (0..1) of the path's length.
  Vector3 PointAt(float fraction) const;
  // Direction of travel at `fraction` (unit length; zero for a path without length).
  Vector3 DirectionAt(float fraction) const;
  float length() const { return _lengths.empty() ? 0 : _lengths.back(); }

 private:
  // Index of the sample segment holding `distance`, and the fraction within it.
  size_t Locate(float distance, float& within) const;

  std::vector<Vector3> _samples;
  std::vector<float> _lengths;  // distance from the start to each sample
};

}  // namespace platform::detail
