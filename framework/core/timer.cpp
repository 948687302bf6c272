/*
 * Runs a timer on the scaled or unscaled clock: Init resets it, the chained setters configure it,
 * and each Step reports the elapsed time and completes the run once its duration has passed.
 * Elapsed time is derived from _startTime, so pausing and looping work by moving that one value.
 * Callbacks may alter the timer, so its state is read again after they return.
 */
#include "framework/core/timer.h"

#include "platform/time/time.h"

namespace OrvoFramework {

template <class F, class... A>
void OrvoTimer::Call(const F& callback, A... args) {
  if (!callback) return;
  // Counts the callbacks now running, nested ones included; the destructor lowers the count even
  // when a callback throws.
  struct Depth {
    Depth() { ++s_callbackDepth; }
    ~Depth() { --s_callbackDepth; }
  } depth;
  callback(args...);
}

float OrvoTimer::Clock() const {
  return _usesRealTime ? platform::Time::unscaledTime() : platform::Time::time();
}

OrvoTimer& OrvoTimer::Init(float newDuration, Action onComplete, platform::Component* autoDestroyOwner) {
  duration = newDuration;
  _onComplete = std::move(onComplete);
  _autoDestroyOwner = autoDestroyOwner;
  _hasAutoDestroyOwner = autoDestroyOwner != nullptr;
  _onUpdate = nullptr;
  onKill = nullptr;
  onPause = nullptr;
  onResume = nullptr;
  id = nullptr;
  _isCompleted = false;
  _timeElapsedBeforeCancel.reset();
  _timeElapsedBeforePause.reset();
  _usesRealTime = false;
  _loops = 1;
  _hadLoop = 0;
  _startTime = _lastUpdateTime = platform::Time::time();
  return *this;
}

OrvoTimer& OrvoTimer::SetLoops(int loops) {
  _loops = loops;
  return *this;
}

OrvoTimer& OrvoTimer::AddLoopNumber(int addNumber) {
  // A negative count stays as it is, so adding runs cannot turn an endless timer (-1) into a
  // finite one.
  if (_loops >= 0) _loops += addNumber;
  return *this;
}

OrvoTimer& OrvoTimer::SetUseRealTime(bool useRealTime) {
  _usesRealTime = useRealTime;
  return *this;
}

OrvoTimer& OrvoTimer::SetId(const void* timerId) {
  id = timerId;
  return *this;
}

OrvoTimer& OrvoTimer::OnUpdate(ElapsedAction onUpdate) {
  _onUpdate = std::move(onUpdate);
  return *this;
}

OrvoTimer& OrvoTimer::OnKill(ElapsedAction kill) {
  onKill = std::move(kill);
  return *this;
}

OrvoTimer& OrvoTimer::OnPause(ElapsedAction pause) {
  onPause = std::move(pause);
  return *this;
}

OrvoTimer& OrvoTimer::OnResume(Action resume) {
  onResume = std::move(resume);
  return *this;
}

OrvoTimer& OrvoTimer::ChangeDuration(float newDuration) {
  if (!_isCompleted) duration = newDuration;
  return *this;
}

float OrvoTimer::GetTimeElapsed() const {
  // The end of the run is tested first, so the result never exceeds it through clock overshoot:
  // 5.2 s into a 5 s run gives 5.
  if (_isCompleted || Clock() >= _startTime + duration) return duration;
  if (_timeElapsedBeforeCancel) return *_timeElapsedBeforeCancel;
  if (_timeElapsedBeforePause) return *_timeElapsedBeforePause;
  return Clock() - _startTime;
}

void OrvoTimer::Pause() {
  if (isPaused() || isDone()) return;
  _timeElapsedBeforePause = GetTimeElapsed();
  Call(onPause, *_timeElapsedBeforePause);
}

void OrvoTimer::Resume() {
  if (!isPaused() || isDone()) return;
  _timeElapsedBeforePause.reset();
  Call(onResume);
}

void OrvoTimer::Kill(bool isComplete) {
  if (isComplete) Complete();
  const float elapsed = GetTimeElapsed();
  _timeElapsedBeforeCancel = elapsed;
  // Taken out before the call, so that a kill from inside onKill does not call it again.
  ElapsedAction kill = std::move(onKill);
  onKill = nullptr;
  Call(kill, elapsed);
  _timeElapsedBeforePause.reset();
}

void OrvoTimer::Complete() {
  ++_hadLoop;
  Call(_onComplete);
  _isCompleted = true;
  // The callback may have changed the number of runs.
  if (_loops == -1 || _hadLoop < _loops) {
    // The next run starts at the current clock, so any overshoot of the last one is not carried
    // over.
    _startTime = Clock();
    _isCompleted = false;
  }
}

void OrvoTimer::Step() {
  if (isDone()) return;
  const float now = Clock();
  const float delta = now - _lastUpdateTime;
  // Updated while paused too, so each delta covers one step only. A run started at 10 with
  // duration 5 and paused for 3 s ends at 18.
  _lastUpdateTime = now;
  if (isPaused()) {
    _startTime += delta;  // the run is pushed back by the time spent paused
    return;
  }
  Call(_onUpdate, GetTimeElapsed());
  // The update callback may have killed the timer: a killed timer does not complete.
  if (isDone()) return;
  if (now >= _startTime + duration) Complete();
}

}  // namespace OrvoFramework
