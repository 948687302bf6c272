#pragma once
// Shared by the 3D and 2D ray casts: how far to cast a ray so that it covers a world's bounds.

#include <algorithm>
#include <cmath>

#include "platform/math/vector.h"

namespace platform::detail {

// `maxDistance`, cut just past where the ray (unit `dir`) leaves the box [lo, hi], so that an
// endless ray is cast over a finite, precise length. 0 when the ray misses the box.
inline float RayLengthInBox(Vector3 origin, Vector3 dir, Vector3 lo, Vector3 hi, float maxDistance) {
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  float tmin = 0, tmax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < l[i] || o[i] > h[i]) return 0;
      continue;
    }
    float t0 = (l[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    if (tmax < tmin) return 0;
  }
  return std::min(maxDistance, tmax + 1e-3f);
}

}  // namespace platform::detail
