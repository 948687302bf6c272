/*
 * Turns waypoints into a polyline that can be walked by distance. Build fills two parallel arrays,
 * the sample points and the length covered up to each. Locate searches the lengths for the segment
 * a distance falls in, and PointAt and DirectionAt use it to turn a fraction of the whole length
 * into a position or a unit direction. Until Build has run with points, both queries give a
 * default vector.
 */
#include "platform/tween/detail/path.h"

#include "platform/tween/tweens.h"

#include <algorithm>
#include <cstddef>

namespace platform::detail {
namespace {

// Uniform Catmull-Rom between b and c, with a and d the neighbouring points.
Vector3 CatmullRom(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * b) + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                 (3.0f * b - a - 3.0f * c + d) * t3);
}

}  // namespace

void TweenPath::Build(PathType type, std::span<const Vector3> points, int resolution) {
  _samples.clear();
  _lengths.clear();
  if (points.empty()) return;
  if (type == PathType::kLinear || points.size() < 3) {
    _samples.assign(points.begin(), points.end());
  } else {
    const size_t n = points.size() - 1;  // segments
    // Four points with a resolution of 10 give 3 * 10 + 1 = 31 samples; a resolution below 1
    // counts as 1.
    const int steps = std::max(1, resolution);
    // Beyond the ends the curve continues in the direction of the first / last segment.
    auto at = [&](std::ptrdiff_t i) -> Vector3 {
      if (i < 0) return 2.0f * points[0] - points[1];
      if (static_cast<size_t>(i) > n) return 2.0f * points[n] - points[n - 1];
      return points[static_cast<size_t>(i)];
    };
    for (size_t s = 0; s < n; ++s) {
      auto i = static_cast<std::ptrdiff_t>(s);
      // Stops short of the segment's end, since the next segment begins with that same point; the
      // last waypoint is added after the loop.
      for (int j = 0; j < steps; ++j)
        _samples.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), float(j) / float(steps)));
    }
    _samples.push_back(points[n]);
  }
  _lengths.reserve(_samples.size());
  float total = 0;
  _lengths.push_back(0);
  for (size_t i = 1; i < _samples.size(); ++i) {
    total += Vector3::Distance(_samples[i - 1], _samples[i]);
    _lengths.push_back(total);
  }
}

// Needs at least two samples. Searching from the second keeps end at 1 or more, so end - 1 is a
// valid index. With lengths 0, 3, 7 and distance 5, end is 2, within is (5 - 3) / 4 = 0.5 and the
// result is 1.
size_t TweenPath::Locate(float distance, float& within) const {
  // First sample at or beyond the distance; the segment ends there.
  auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), distance);
  size_t end = it == _lengths.end() ? _lengths.size() - 1 : static_cast<size_t>(it - _lengths.begin());
  float segment = _lengths[end] - _lengths[end - 1];
  within = segment > 0 ? std::clamp((distance - _lengths[end - 1]) / segment, 0.0f, 1.0f) : 1.0f;
  return end - 1;
}

Vector3 TweenPath::PointAt(float fraction) const {
  if (_samples.empty()) return {};
  if (_samples.size() == 1 || length() <= 0) return _samples.back();
  if (fraction >= 1) return _samples.back();
  if (fraction <= 0) return _samples.front();
  float within;
  size_t i = Locate(fraction * length(), within);
  return Vector3::Lerp(_samples[i], _samples[i + 1], within);
}

Vector3 TweenPath::DirectionAt(float fraction) const {
  if (_samples.size() < 2 || length() <= 0) return {};
  float within;
  size_t i = Locate(std::clamp(fraction, 0.0f, 1.0f) * length(), within);
  // Skip segments without length (repeated waypoints).
  while (i + 1 < _samples.size() && (_samples[i + 1] - _samples[i]).SqrLength() < 1e-12f) ++i;
  // Only segments without length were left, so there is no direction to give; PathTween then keeps
  // the rotation it has.
  if (i + 1 >= _samples.size()) return {};
  return (_samples[i + 1] - _samples[i]).Normalized();
}

}  // namespace platform::detail
