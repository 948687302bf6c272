#pragma once
// A delayed, optionally repeating callback counted on the game clock (scaled, stands still at
// time scale 0) or on the real clock. Records are recycled through the plain object pool: the
// manager re-initialises each one it hands out, so a holder drops its pointer once the timer is
// done. Times are in seconds.

#include "platform/core/delegate.h"
#include "platform/core/object.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <optional>

namespace OrvoFramework {

class OrvoTimer : public platform::Object {
 public:
  using Action = platform::Callback<void()>;
  using ElapsedAction = platform::Callback<void(float)>;

  float duration = 0;        // length of one run
  const void* id = nullptr;  // optional identity for look-ups; compared by address
  ElapsedAction onKill;      // called once when the timer is killed, with the elapsed time
  ElapsedAction onPause;     // called when paused, with the elapsed time
  Action onResume;

  // Resets the record for a new timer starting now on the game clock: one run, no callbacks but
  // `onComplete`, and `autoDestroyOwner` (may be null) whose destruction ends the timer.
  OrvoTimer& Init(float duration, Action onComplete, platform::Component* autoDestroyOwner);
  // Number of runs; -1 repeats until killed.
  OrvoTimer& SetLoops(int loops = -1);
  // Adds runs to a counted timer; an endless one stays endless.
  OrvoTimer& AddLoopNumber(int addNumber);
  // Later clock readings use the real clock (true) or the game clock; readings already taken stay.
  OrvoTimer& SetUseRealTime(bool useRealTime = true);
  OrvoTimer& SetId(const void* timerId);
  OrvoTimer& OnUpdate(ElapsedAction onUpdate);
  OrvoTimer& OnKill(ElapsedAction kill);
  OrvoTimer& OnPause(ElapsedAction pause);
  OrvoTimer& OnResume(Action resume);
  // Changes the length of the run unless the timer has completed.
  OrvoTimer& ChangeDuration(float newDuration);

  float GetTimeElapsed() const;
  float GetTimeRemaining() const { return duration - GetTimeElapsed(); }
  float GetRatioComplete() const { return GetTimeElapsed() / duration; }
  float GetRatioRemaining() const { return (duration - GetTimeElapsed()) / duration; }

  void Pause();
  void Resume();
  // Ends the timer (after completing it once more when `isComplete`); the manager drops it at its
  // next pass.
  void Kill(bool isComplete = false);
  // Ends the current run: counts it, calls the completion callback, and starts the next run now
  // if runs are left.
  void Complete();

  int loops() const { return _loops; }
  int hadLoop() const { return _hadLoop; }
  bool usesRealTime() const { return _usesRealTime; }
  const ElapsedAction& onUpdate() const { return _onUpdate; }
  // The current run completed and no further run follows.
  bool isCompleted() const { return _isCompleted; }
  bool isLooped() const { return _loops == -1 || _hadLoop < _loops; }
  bool isPaused() const { return _timeElapsedBeforePause.has_value(); }
  bool isCancelled() const { return _timeElapsedBeforeCancel.has_value(); }
  bool isOwnerDestroyed() const { return _hasAutoDestroyOwner && !_autoDestroyOwner; }
  bool isDone() const { return _isCompleted || isCancelled() || isOwnerDestroyed(); }

  // True while any timer is inside one of its callbacks.
  static bool InCallback() { return s_callbackDepth > 0; }

 private:
  friend class TimerManager;
  // One pass of the manager: push back a paused run, report progress, complete when due.
  void Step();
  float Clock() const;
  template <class F, class... A>
  static void Call(const F& callback, A... args);

  int _loops = 1;
  int _hadLoop = 0;
  bool _isCompleted = false;
  bool _usesRealTime = false;
  Action _onComplete;
  ElapsedAction _onUpdate;
  float _startTime = 0;
  float _lastUpdateTime = 0;
  std::optional<float> _timeElapsedBeforeCancel;
  std::optional<float> _timeElapsedBeforePause;
  platform::Ref<platform::Component> _autoDestroyOwner;
  bool _hasAutoDestroyOwner = false;

  uint64_t _serial = 0;  // set by the manager while the record is one of its timers, else 0
  static inline int s_callbackDepth = 0;
};

}  // namespace OrvoFramework
