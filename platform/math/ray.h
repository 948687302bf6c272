#pragma once
// A half-line in world space: the camera's ray through a screen point and the physics ray casts
// share this one type.

#include "platform/math/vector.h"

namespace platform {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length (zero when built from a zero direction)

  constexpr Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

  // The point `distance` units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
