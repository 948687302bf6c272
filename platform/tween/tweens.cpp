/*
 * Implements the concrete tweens and the factory functions that create them. Plain values go
 * through ValueTween with a getter and a setter, while rotations, paths and scale punches have
 * classes of their own. Each factory hands its tween to the current engine's manager and returns a
 * reference for further settings. Because those settings come after construction, the classes
 * store their arguments as given and work out start and change in Startup, when the tween first
 * runs; Apply then computes every value from that fixed start, so errors do not build up from
 * frame to frame.
 */
#include "platform/tween/tweens.h"

#include "platform/scene/transform.h"
#include "platform/tween/detail/path.h"
#include "platform/tween/detail/tween_manager.h"

#include <cmath>
#include <functional>
#include <vector>

namespace platform {
namespace {

// A value read when the tween starts and written at every step: start + change * progress, where
// progress counts the loops already added by incremental loops.
template <class V>
class ValueTween final : public Tween {
 public:
  ValueTween(float seconds, std::function<V()> get, std::function<void(V)> set, V to)
      : Tween(seconds), _get(std::move(get)), _set(std::move(set)), _to(to) {}

 private:
  bool Startup() override {
    _start = _get();
    // Read here and not in the constructor, as SetRelative is called after the tween is made. From
    // a start of 2 with _to 5, the end is 7 when relative and 5 when not.
    _end = relative() ? _start + _to : _to;
    _change = _end - _start;
    return true;
  }
  void Apply(float eased, int loop) override {
    V v = eased == 1.0f ? _end : _start + _change * eased;  // the end value exactly at the end
    // Each finished incremental loop adds one whole change: start 0, change 10, halfway through
    // loop 2 gives 5 + 20 = 25. For the other loop kinds loop is 0.
    if (loop != 0) v = v + _change * static_cast<float>(loop);
    _set(v);
  }

  std::function<V()> _get;
  std::function<void(V)> _set;
  V _to;
  V _start{}, _end{}, _change{};
};

template <class V>
Tween& MakeValueTween(Object* target, float seconds, std::function<V()> get, std::function<void(V)> set,
                      V to) {
  Tween& t = detail::MakeTween<ValueTween<V>>(seconds, std::move(get), std::move(set), to);
  // Without a target the tween's life is tied to nothing until the caller uses SetTarget.
  if (target) t.SetTarget(*target);
  return t;
}

// Wraps an angle into [0, 360) without losing precision after many incremental loops.
float WrapDegrees(double deg) {
  // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 below. The reduction is
  // done in double and only the small result is narrowed to float.
  double d = std::fmod(deg, 360.0);
  return static_cast<float>(d < 0 ? d + 360.0 : d);
}

// The short way from one angle to another, in (-180, 180].
float ShortestDelta(float from, float to) {
  // From 350 to 10 the difference is -340, which becomes +20; from 10 to 350 it is 340, which
  // becomes -20. A half turn comes out as +180 either way.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Turns a transform by scaling a change in Euler angles. The two axis-add modes build a rotation
// from the scaled change and combine it with the start rotation; the other modes add the change to
// the start angles and build the rotation from the sum.
class RotateTween final : public Tween {
 public:
  RotateTween(Transform& target, Vector3 euler, float seconds, RotateMode mode, bool local)
      : Tween(seconds), _target(target), _to(euler), _mode(mode), _local(local) {
    SetTarget(target);
  }

 private:
  bool Startup() override {
    _startRotation = _local ? _target->localRotation() : _target->rotation();
    _startEuler = _startRotation.EulerAngles();
    // In these cases the angles given are already the change, so whole turns in them are kept.
    const bool byAngles =
        relative() || _mode == RotateMode::kLocalAxisAdd || _mode == RotateMode::kWorldAxisAdd;
    if (byAngles) {
      _change = _to;
    } else if (_mode == RotateMode::kFast) {
      // Each axis takes its own short way, so no axis turns by more than 180 degrees in a loop.
      _change = {ShortestDelta(_startEuler.x, _to.x), ShortestDelta(_startEuler.y, _to.y),
                 ShortestDelta(_startEuler.z, _to.z)};
    } else {
      // The plain difference keeps full turns: from 0 to 720 the object spins twice.
      _change = _to - _startEuler;
    }
    return true;
  }
  void Apply(float eased, int loop) override {
    // Counts changes since the start, whole loops included: halfway through incremental loop 2 it
    // is 2.5, so a change of 90 has reached 225 degrees.
    const double k = double(loop) + eased;
    Quaternion q;
    if (_mode == RotateMode::kLocalAxisAdd || _mode == RotateMode::kWorldAxisAdd) {
      Quaternion by = Quaternion::Euler(WrapDegrees(_change.x * k), WrapDegrees(_change.y * k),
                                        WrapDegrees(_change.z * k));
      // Multiplying on the right turns about the object's own axes, on the left about the axes of
      // the space the start rotation was read in.
      q = _mode == RotateMode::kLocalAxisAdd ? _startRotation * by : by * _startRotation;
    } else {
      q = Quaternion::Euler(WrapDegrees(_startEuler.x + _change.x * k),
                            WrapDegrees(_startEuler.y + _change.y * k),
                            WrapDegrees(_startEuler.z + _change.z * k));
    }
    if (_local)
      _target->SetLocalRotation(q);
    else
      _target->SetRotation(q);
  }

  // A typed handle for the calls above. The base class keeps its own private _target, set through
  // SetTarget, and that one decides when the tween dies.
  Ref<Transform> _target;
  Vector3 _to;
  RotateMode _mode;
  bool _local;
  Quaternion _startRotation;
  Vector3 _startEuler, _change;
};

// Moves a transform along a path that begins wherever the transform is when the tween starts, and
// can turn it to face the way it goes.
class PathTween final : public Tween {
 public:
  // The waypoints are copied because the span does not own them and Startup reads them only later.
  PathTween(Transform& target, std::span<const Vector3> waypoints, float seconds, const PathOptions& options)
      : Tween(seconds), _target(target), _waypoints(waypoints.begin(), waypoints.end()), _options(options) {
    SetTarget(target);
  }

 private:
  Vector3 Position() const { return _options.local ? _target->localPosition() : _target->position(); }

  bool Startup() override {
    std::vector<Vector3> points;
    points.reserve(_waypoints.size() + 1);
    Vector3 start = Position();
    points.push_back(start);
    // Relative waypoints are offsets from the start position, not from the waypoint before.
    for (Vector3 w : _waypoints) points.push_back(relative() ? start + w : w);
    _path.Build(_options.type, points, _options.resolution);
    // An incremental loop continues from where the last one ended, so the path shifts by this much
    // per loop; a path ending at its start does not shift.
    _loopOffset = points.back() - points.front();
    return true;
  }
  void Apply(float eased, int loop) override {
    // PointAt holds the path's ends for fractions outside 0..1, so an ease that overshoots does
    // not leave the path.
    Vector3 p = _path.PointAt(eased) + _loopOffset * static_cast<float>(loop);
    if (_options.local)
      _target->SetLocalPosition(p);
    else
      _target->SetPosition(p);
    if (!_options.faceAlongPath) return;
    Vector3 direction =
        _options.lookAhead > 0
            ? (_path.PointAt(std::fmin(1.0f, eased + _options.lookAhead)) - _path.PointAt(eased))
            : _path.DirectionAt(eased);
    if (direction.SqrLength() < 1e-12f) return;  // at the very end of a look-ahead: keep facing
    Quaternion q = Quaternion::LookRotation(direction, _options.up);
    if (_options.local)
      _target->SetLocalRotation(q);
    else
      _target->SetRotation(q);
  }

  Ref<Transform> _target;
  std::vector<Vector3> _waypoints;
  PathOptions _options;
  detail::TweenPath _path;
  Vector3 _loopOffset;
};

// Swings the scale around its start value in legs of equal length in eased progress, each swing
// smaller than the last on its side. It ends where it began, so the loop number has nothing to
// add.
class PunchTween final : public Tween {
 public:
  PunchTween(Transform& target, Vector3 punch, float seconds, int vibrato, float elasticity)
      : Tween(seconds),
        _target(target),
        _punch(punch),
        _legs(std::max(2, static_cast<int>(std::lround(float(std::max(vibrato, 0)) * seconds)))),
        _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {
    SetTarget(target);
  }

 private:
  bool Startup() override {
    _start = _target->localScale();
    return true;
  }
  // Offset at the end of leg `i`: out by the punch first, then alternately back past the start
  // (scaled by the elasticity) and out again, shrinking evenly to rest at the last leg.
  Vector3 Turn(int i) const {
    if (i <= 0 || i >= _legs) return {};
    // With 5 legs and elasticity 0.5, turns 1 to 4 are 1, -0.4, 0.6 and -0.2 times the punch.
    float amplitude = float(_legs - i + 1) / float(_legs);
    return _punch * ((i % 2 == 1) ? amplitude : -amplitude * _elasticity);
  }
  void Apply(float eased, int) override {
    float x = std::clamp(eased, 0.0f, 1.0f) * float(_legs);
    // At eased 1, x equals _legs; capping the index makes that the end of the last leg, where the
    // offset is zero. With 5 legs, eased 0.5 gives x = 2.5, halfway between turns 2 and 3.
    int i = std::min(static_cast<int>(x), _legs - 1);
    _target->SetLocalScale(_start + Vector3::Lerp(Turn(i), Turn(i + 1), x - float(i)));
  }

  Ref<Transform> _target;
  Vector3 _punch;
  int _legs;
  float _elasticity;
  Vector3 _start;
};

}  // namespace

namespace tween {

Tween& Move(Transform& target, Vector3 to, float seconds) {
  // The lambdas outlive this call, so they capture a handle by value. Goto and Complete check the
  // target before they reach either lambda.
  Ref<Transform> t(target);
  return MakeValueTween<Vector3>(
      &target, seconds, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to);
}

Tween& LocalMove(Transform& target, Vector3 to, float seconds) {
  Ref<Transform> t(target);
  return MakeValueTween<Vector3>(
      &target, seconds, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to);
}

Tween& Path(Transform& target, std::span<const Vector3> waypoints, float seconds,
            const PathOptions& options) {
  return detail::MakeTween<PathTween>(target, waypoints, seconds, options);
}

Tween& Rotate(Transform& target, Vector3 euler, float seconds, RotateMode mode) {
  return detail::MakeTween<RotateTween>(target, euler, seconds, mode, false);
}

Tween& LocalRotate(Transform& target, Vector3 euler, float seconds, RotateMode mode) {
  return detail::MakeTween<RotateTween>(target, euler, seconds, mode, true);
}

Tween& Scale(Transform& target, Vector3 to, float seconds) {
  Ref<Transform> t(target);
  return MakeValueTween<Vector3>(
      &target, seconds, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to);
}

Tween& Scale(Transform& target, float to, float seconds) {
  return Scale(target, Vector3{to, to, to}, seconds);
}

Tween& PunchScale(Transform& target, Vector3 punch, float seconds, int vibrato, float elasticity) {
  return detail::MakeTween<PunchTween>(target, punch, seconds, vibrato, elasticity);
}

// No target is set, so whatever the callbacks refer to must outlive the tween, unless the caller
// ties it to an object with SetTarget.
Tween& To(Callback<float()> getter, Callback<void(float)> setter, float to, float seconds) {
  return MakeValueTween<float>(nullptr, seconds, std::move(getter), std::move(setter), to);
}

Tween& To(Callback<Vector2()> getter, Callback<void(Vector2)> setter, Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(nullptr, seconds, std::move(getter), std::move(setter), to);
}

Tween& To(Callback<Vector3()> getter, Callback<void(Vector3)> setter, Vector3 to, float seconds) {
  return MakeValueTween<Vector3>(nullptr, seconds, std::move(getter), std::move(setter), to);
}

}  // namespace tween
}  // namespace platform
