#pragma once
// A tween: a value of a target changing over time along an ease curve, owned by the current
// engine's tween manager and advanced once per frame after the per-frame hooks (scaled clock
// unless told otherwise).
//
// A tween starts at its first advance after its delay: that is when it reads its start value
// (so a tween made now starts from wherever its target is when the delay is over). It dies when
// it completes (unless auto-kill is off), when it is killed, or when its target is destroyed: a
// dead target kills the tween silently, without callbacks. Killed tweens are freed at the next
// advance, after which handles (`Ref<Tween>`) to them test false; until then `IsActive()` is
// false. The factory functions that make tweens are in tweens.h; sequences in sequence.h.
//
// A tween made during the tween step (in a callback) starts at the next step. One made in the
// completion callback of a top-level tween counts its time from the moment that tween ended, not
// from the next frame, so that tweens chained by completion callbacks keep their total length.
//
// Time line of one tween: [delay][loop 0][loop 1]...; `loops` -1 repeats forever.
//   restart      every loop runs from the start value to the end value
//   yoyo         odd loops run back from the end value to the start value
//   incremental  every loop adds the change of one loop to where the previous loop ended

#include "platform/core/delegate.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

#include <cstdint>

namespace platform {

namespace detail {
class TweenManager;
}
class Sequence;

enum class LoopType { kRestart, kYoyo, kIncremental };

class Tween : public Object {
 public:
  ~Tween() override;

  // ---- settings (chainable; set them before the tween starts) ---------------------------
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // `loops` runs in all; -1 repeats forever (not inside a sequence: there it counts as 1).
  Tween& SetLoops(int loops, LoopType type = LoopType::kRestart);
  // The end value is read as an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Advance by the real clock instead of the scaled game clock (top-level tweens only).
  Tween& SetUnscaledTime(bool unscaled = true);
  // With auto-kill off a completed tween stays, so that it can be restarted.
  Tween& SetAutoKill(bool autoKill);
  // Called once when the last loop ends (also through Complete and Kill(true)).
  Tween& OnComplete(Callback<void()> callback);
  // Called after every change of the value.
  Tween& OnUpdate(Callback<void()> callback);
  // Ties the tween's life to an object (tweens made for a target already have it).
  Tween& SetTarget(Object& target);

  // ---- control ----------------------------------------------------------------------------
  void Pause();
  void Play();
  // Back to the start value and playing again; the delay is waited again unless told not to.
  void Restart(bool includeDelay = true);
  // Stops the tween for good; with `complete` it first jumps to its end and completes.
  void Kill(bool complete = false);
  // Jumps to the end value and completes (an endless tween: to the end of the running loop).
  void Complete();

  // Not killed (and its target alive).
  bool IsActive() const;
  // Active, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const { return _completed; }
  // Seconds of one loop, or of the whole tween (delay and every loop; -1 when endless).
  float Duration(bool includeLoops = false) const;
  // Seconds run on the tween's own time line, delay included.
  float Elapsed() const { return static_cast<float>(_time); }
  int CompletedLoops() const;
  Ease ease() const { return _ease; }

 protected:
  explicit Tween(float duration);

  // Reads the start value and works out the end value; false when the target is gone.
  virtual bool Startup() = 0;
  // Shows the value at `eased` (0 start .. 1 end of a loop) of loop `loop`.
  virtual void Apply(float eased, int loop) = 0;
  // Everything the tween changes still exists.
  virtual bool TargetAlive() const;
  // A loop of the restart or incremental kind begins again (sequences rewind their children).
  virtual void OnLoopWrap() {}
  // Back to before the first start of a rewound time line (sequences reset their children).
  virtual void OnRewind() {}

  bool relative() const { return _relative; }
  LoopType loopType() const { return _loopType; }
  void SetDuration(float seconds) { _duration = seconds; }
  bool started() const { return _started; }

 private:
  friend class Sequence;
  friend class detail::TweenManager;

  // Moves to `time` seconds on the tween's own time line, applying the value and running the
  // callbacks passed on the way.
  void Goto(double time);
  // Back to time 0, showing the start value if it was read; no callbacks.
  void Rewind();
  // Position of `time` as (loop, progress 0..1 within it).
  void Locate(double time, int& loop, double& progress) const;
  void ApplyLocated(int loop, double progress);
  double FullLength() const;  // delay + loops; -1 when endless
  // Kills the tween when its target is gone; false once it is killed.
  bool CheckTarget();
  // Reads the start value at the first start; false when that killed the tween.
  bool EnsureStarted();
  // Marks the tween complete, runs the completion callback and ends a top-level tween;
  // `overshoot` is how far past the end this step went.
  void Finish(double overshoot);
  void MarkKilled() { _killed = true; }

  float _duration;
  float _delay = 0;
  int _loops = 1;
  LoopType _loopType = LoopType::kRestart;
  Ease _ease = kDefaultEase;
  bool _relative = false;
  bool _unscaled = false;
  bool _autoKill = true;
  bool _playing = true;
  bool _started = false;
  bool _completed = false;
  bool _killed = false;
  bool _inSequence = false;
  bool _hasTarget = false;
  Ref<Object> _target;
  double _time = 0;
  Callback<void()> _onComplete;
  Callback<void()> _onUpdate;
};

namespace tween {

// Kills every top-level tween whose target is `target`; with `complete` they complete first.
// Returns how many were killed.
int KillTweensOf(const Object& target, bool complete = false);
// Top-level tweens of the current engine that are still active (tests, the state probe).
int ActiveCount();

}  // namespace tween
}  // namespace platform
