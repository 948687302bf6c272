/*
 * Runs the life of a tween and the manager that drives it. Each engine step, Advance adds the
 * frame's delta to a tween's time and calls Goto, which reads the start value on first use, finds
 * the loop and progress, passes the eased value to the subclass's Apply and then runs the
 * callbacks. Sequences call Goto on their children in the same way. Killing only sets a flag;
 * Sweep frees top-level tweens after the pass, so callbacks can kill a tween while it is being
 * advanced.
 */
#include "platform/tween/tween.h"

#include "platform/tween/detail/tween_manager.h"

#include <cmath>

namespace platform {
namespace {

// While a top-level tween's completion callback runs: how far past its end the frame went.
// Tweens made in the callback begin that much into their time line, so that a chain of tweens,
// each made when the previous one completes, keeps its total length at any frame rate.
double g_completionOvershoot = 0;

}  // namespace

Tween::Tween(float duration) : _duration(duration > 0 ? duration : 0) {}

Tween::~Tween() = default;

// ---- settings --------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  _ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  _delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // From here on _loops is either -1 or at least 1, which Locate relies on when it takes _loops -
  // 1 as the last loop.
  _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  _loopType = type;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  _relative = relative;
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  _unscaled = unscaled;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  _autoKill = autoKill;
  return *this;
}

Tween& Tween::OnComplete(Callback<void()> callback) {
  _onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(Callback<void()> callback) {
  _onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(Object& target) {
  _target = Ref<Object>(target);
  // Kept apart from the handle, because a handle that was never set and one whose object is gone
  // both test false.
  _hasTarget = true;
  return *this;
}

// ---- control ---------------------------------------------------------------------------------

void Tween::Pause() { _playing = false; }

void Tween::Play() { _playing = true; }

void Tween::Restart(bool includeDelay) {
  if (_killed) return;
  Rewind();
  // Starting at _delay skips the wait. _started stays set, so the start value read the first time
  // is used again.
  _time = includeDelay ? 0 : _delay;
  _playing = true;
}

void Tween::Kill(bool complete) {
  if (_killed) return;
  // Has to come before the flag, since Goto and Complete do nothing on a killed tween.
  if (complete) Complete();
  _killed = true;
}

void Tween::Complete() {
  if (_killed || _completed) return;
  double full = FullLength();
  if (full >= 0) {
    Goto(full);
    return;
  }
  // Endless: finish the running loop.
  if (!CheckTarget() || !EnsureStarted()) return;
  int loop;
  double progress;
  // A time still inside the delay is moved to its end, so loop 0 is the one that gets finished.
  Locate(_time < _delay ? _delay : _time, loop, progress);
  ApplyLocated(loop, 1);
  Finish(0);
}

bool Tween::IsActive() const { return !_killed && TargetAlive(); }

bool Tween::IsPlaying() const { return IsActive() && _playing && !_completed; }

float Tween::Duration(bool includeLoops) const {
  return includeLoops ? static_cast<float>(FullLength()) : _duration;
}

int Tween::CompletedLoops() const {
  if (!_started || _time < _delay) return 0;
  int loop;
  double progress;
  Locate(_time, loop, progress);
  // At the end Locate stays in the last loop, so three finished loops come back as index 2 and
  // need the 1 added.
  return _completed ? loop + 1 : loop;
}

bool Tween::TargetAlive() const { return !_hasTarget || static_cast<bool>(_target); }

// ---- time line -------------------------------------------------------------------------------

double Tween::FullLength() const {
  if (_loops < 0) return -1;
  return double(_delay) + double(_duration) * _loops;
}

// Times within the delay count as the start of loop 0. With delay 1, duration 2 and endless loops,
// time 6 gives t = 5, so loop 2 and progress (5 - 4) / 2 = 0.5.
void Tween::Locate(double time, int& loop, double& progress) const {
  double t = time - _delay;
  if (t < 0) t = 0;
  // A tween without duration is at its end at once; this also avoids dividing by zero below.
  if (_duration <= 0) {
    loop = _loops < 0 ? 0 : _loops - 1;
    progress = 1;
    return;
  }
  // Holds the end at progress 1 of the last loop; the division below would give progress 0 of a
  // loop that does not exist.
  if (_loops >= 0 && t >= double(_duration) * _loops) {
    loop = _loops - 1;
    progress = 1;
    return;
  }
  double whole = std::floor(t / _duration);
  loop = static_cast<int>(whole);
  progress = (t - whole * _duration) / _duration;
}

void Tween::ApplyLocated(int loop, double progress) {
  double p = progress;
  // Mirrored before easing, so an odd loop retraces the same curve backwards: progress 0.25 is
  // eased as 0.75.
  if (_loopType == LoopType::kYoyo && (loop % 2) == 1) p = 1 - p;
  Apply(EaseValue(_ease, static_cast<float>(p)), _loopType == LoopType::kIncremental ? loop : 0);
}

bool Tween::CheckTarget() {
  if (!TargetAlive()) _killed = true;
  return !_killed;
}

bool Tween::EnsureStarted() {
  if (_started) return true;
  // Set before the call, so Startup runs at most once, even when it fails.
  _started = true;
  if (!Startup()) _killed = true;
  return !_killed;
}

void Tween::Finish(double overshoot) {
  // Set before the callback, so a Complete() called from inside it returns at once instead of
  // finishing twice.
  _completed = true;
  if (_onComplete) {
    // A completion callback can complete another tween, which nests this code; the outer value is
    // put back afterwards.
    const double outer = g_completionOvershoot;
    g_completionOvershoot = _inSequence ? 0 : overshoot;
    _onComplete();
    g_completionOvershoot = outer;
  }
  if (!_inSequence && _autoKill) _killed = true;
}

void Tween::Goto(double time) {
  if (_killed || !CheckTarget()) return;
  double previous = _time;
  _time = time;
  if (time < _delay) {
    // Before the start (a sequence running backwards): show the start value again.
    if (_started && previous >= _delay) ApplyLocated(0, 0);
    _completed = false;
    return;
  }
  if (!_started) {
    if (!EnsureStarted()) return;
    // A first step may already land in a later loop. Counting from the end of the delay makes loop
    // 0 the previous loop, so the wrap below still happens.
    previous = _delay;
  }
  int loop;
  double progress;
  Locate(time, loop, progress);
  // Yoyo loops need no wrap, as each begins at the value where the one before ended.
  if (_loopType != LoopType::kYoyo && previous >= _delay) {
    int previousLoop;
    double previousProgress;
    Locate(previous, previousLoop, previousProgress);
    if (loop > previousLoop) {
      // Finish the loop we were in, then begin the next one from its start.
      ApplyLocated(previousLoop, 1);
      OnLoopWrap();
      if (_killed) return;
    }
  }
  ApplyLocated(loop, progress);
  if (_killed) return;
  if (_onUpdate) _onUpdate();
  double full = FullLength();
  if (full >= 0 && time >= full) {
    // The flag keeps completion to one run for each arrival at the end. A step to 1.02 on a tween
    // of length 1 passes on an overshoot of 0.02.
    if (!_completed) Finish(time - full);
  } else {
    // Moving back before the end clears completion, so a sequence's child can complete again in
    // its next loop.
    _completed = false;
  }
}

void Tween::Rewind() {
  // Must precede OnRewind. A sequence moves back to 0 here and only then resets _now to -1; the
  // other way round this would be a forward move that runs its callbacks at time 0.
  if (_started && _time >= _delay) ApplyLocated(0, 0);
  OnRewind();
  _time = 0;
  _completed = false;
}

// ---- manager ---------------------------------------------------------------------------------

namespace detail {

TweenManager::TweenManager(Engine& engine) : _engine(engine) {
  _engine.onTweens.Add(this, &TweenManager::Advance);
}

TweenManager::~TweenManager() { _engine.onTweens.Remove(this, &TweenManager::Advance); }

TweenManager& TweenManager::Current() { return Engine::Current().GetModule<TweenManager>(); }

Tween& TweenManager::Adopt(std::unique_ptr<Tween> tween) {
  Tween& t = *tween;
  // Zero except inside the completion callback of a top-level tween, where the new tween takes
  // over the time its predecessor ran past its end.
  t._time = g_completionOvershoot;
  _tweens.push_back(std::move(tween));
  return t;
}

std::unique_ptr<Tween> TweenManager::Release(Tween& tween) {
  for (auto& slot : _tweens)
    if (slot.get() == &tween) {
      // Erasing here would shift the indexes of a pass in Advance or KillTweensOf that may be
      // calling us through a callback.
      return std::move(slot);  // the slot stays empty until the next sweep
    }
  return nullptr;
}

void TweenManager::Advance(float scaledDelta) {
  const float unscaledDelta = _engine.clock().unscaledDeltaTime;
  const size_t n = _tweens.size();  // tweens made during the pass start at the next one
  // Goes by index because callbacks can adopt tweens and make the vector reallocate; the tweens
  // themselves stay where they are.
  for (size_t i = 0; i < n; ++i) {
    Tween* t = _tweens[i].get();
    if (!t || t->_killed || !t->_playing || t->_completed) continue;
    t->Goto(t->_time + (t->_unscaled ? unscaledDelta : scaledDelta));
  }
  Sweep();
}

void TweenManager::Sweep() {
  std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return !t || !t->IsActive(); });
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
  int killed = 0;
  // Tweens made by completion callbacks during this loop lie beyond n and are left alone. Children
  // of sequences are not in the list and so are not matched.
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = _tweens[i].get();
    if (!t || t->_killed || !t->_hasTarget || t->_target.Get() != &target) continue;
    t->Kill(complete);
    ++killed;
  }
  return killed;
}

int TweenManager::activeCount() const {
  int count = 0;
  for (const auto& t : _tweens) count += t && t->IsActive() ? 1 : 0;
  return count;
}

}  // namespace detail

namespace tween {

int KillTweensOf(const Object& target, bool complete) {
  return detail::TweenManager::Current().KillTweensOf(target, complete);
}

int ActiveCount() { return detail::TweenManager::Current().activeCount(); }

}  // namespace tween
}  // namespace platform
