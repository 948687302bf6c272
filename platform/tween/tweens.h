#pragma once
// The tweens the game makes, each in the current engine and tied to its target: the tween dies
// with the target. All take seconds; angles are in degrees; every tween starts with the default
// ease (out-quad) unless told otherwise. The tweens of user-interface values (image alpha,
// anchored position) are in ui/ui_tweens.h.
//
//   tween::Move(transform, {0, 1, 0}, 0.5f).SetEase(Ease::kLinear).OnComplete(done);

#include "platform/core/delegate.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

#include <span>

namespace platform {

class Transform;

enum class RotateMode {
  kFast,           // to the Euler angles, each angle the short way round (at most 180 degrees)
  kFastBeyond360,  // to the Euler angles as written (720 turns twice)
  kLocalAxisAdd,   // by the angles, about the target's own axes
  kWorldAxisAdd,   // by the angles, about the world's axes
};

enum class PathType {
  kLinear,      // straight segments between the waypoints
  kCatmullRom,  // a smooth curve through every waypoint
};

struct PathOptions {
  PathType type = PathType::kLinear;
  // Samples per segment of a curved path; the speed along the path is even between them.
  int resolution = 10;
  // Turns the target to look along the path (its +z forward, `up` kept up).
  bool faceAlongPath = false;
  // With faceAlongPath: how far ahead to look, as a fraction of the path; 0 or less looks in
  // the direction of travel.
  float lookAhead = 0;
  Vector3 up = Vector3::Up();
  // Waypoints in the parent's space instead of the world's.
  bool local = false;
};

namespace tween {

// World / local position to `to`.
Tween& Move(Transform& target, Vector3 to, float seconds);
Tween& LocalMove(Transform& target, Vector3 to, float seconds);

// From the target's position through every waypoint, at an even speed over the whole path.
Tween& Path(Transform& target, std::span<const Vector3> waypoints, float seconds,
            const PathOptions& options = {});

// World / local rotation to (or, with kLocalAxisAdd / kWorldAxisAdd or SetRelative, by) Euler
// angles. Incremental loops add the change of one loop at every loop.
Tween& Rotate(Transform& target, Vector3 euler, float seconds, RotateMode mode = RotateMode::kFast);
Tween& LocalRotate(Transform& target, Vector3 euler, float seconds, RotateMode mode = RotateMode::kFast);

// Local scale to `to`.
Tween& Scale(Transform& target, Vector3 to, float seconds);
Tween& Scale(Transform& target, float to, float seconds);

// Local scale swings by `punch` and settles back where it started, over `vibrato` x `seconds`
// legs (at least two: out and back): out by the punch, then alternately back past the start (by
// `elasticity`, 0..1, of the swing) and out again, the swings shrinking evenly to rest.
Tween& PunchScale(Transform& target, Vector3 punch, float seconds, int vibrato = 10, float elasticity = 1);

// Any value, read through `getter` when the tween starts and written through `setter`. Give the
// tween a target with SetTarget when the value belongs to an object.
Tween& To(Callback<float()> getter, Callback<void(float)> setter, float to, float seconds);
Tween& To(Callback<Vector2()> getter, Callback<void(Vector2)> setter, Vector2 to, float seconds);
Tween& To(Callback<Vector3()> getter, Callback<void(Vector3)> setter, Vector3 to, float seconds);

}  // namespace tween
}  // namespace platform
