#pragma once
// A half-line in world space: where a camera looks through a screen point, or where a physics
// query is cast.

#include "platform/math/vector.h"

namespace platform {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length

  constexpr Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

  // The point `distance` units along the ray.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
