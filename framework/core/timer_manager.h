#pragma once
// Runs every timer once per frame (on its own per-frame call).
//
// The manager owns the records of its timers: taken from the plain object pool at registration,
// given back when they are killed. A record reaches the pool only from the list that holds it, so
// it cannot be given back twice: killing a timer that is still waiting to join the running list,
// or one that the current pass has yet to reach, removes it from its list once, and the pass
// skips entries whose record has left the lists (or was handed out again meanwhile). A record
// killed while any timer callback is running is given back at the next pass instead, so that no
// record is recycled, or freed, under a callback that is still using it.

#include "framework/core/mono_singleton.h"
#include "framework/core/timer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OrvoFramework {

class TimerManager final : public MonoSingleton<TimerManager> {
  SL_COMPONENT(TimerManager)

 public:
  ~TimerManager() override;

  // A timer of `duration` seconds that starts counting now and is first updated at the next pass.
  OrvoTimer& RegisterTimer(float duration, OrvoTimer::Action onComplete,
                           platform::Component* autoDestroyOwner = nullptr);
  // Room for `count` more timers at once: their records are built now and the lists hold them,
  // so that registering them later allocates nothing.
  void ReserveTimers(int count);
  // Kills the timer (completing it first when `isComplete`) and gives its record back.
  void KillTimer(OrvoTimer* timer, bool isComplete = false);
  // The same for every timer whose id is `timerId`.
  void KillTimer(const void* timerId, bool isComplete = false);
  void PauseTimer(const void* timerId);
  void ResumeTimer(const void* timerId);
  void PauseTimer(OrvoTimer* timer);
  void ResumeTimer(OrvoTimer* timer);
  // Running timers whose id is the very `timerId`, then those registered since the last pass.
  std::vector<OrvoTimer*> GetTimers(const void* timerId) const;
  void PauseAllTimers();
  void ResumeAllTimers();
  void CancelAllTimers();

  void OnFrame() override;

 private:
  struct Entry {
    platform::Ref<OrvoTimer> timer;
    uint64_t serial;
  };
  // Every timer, running first: a snapshot that survives changes to the lists.
  std::vector<Entry> Snapshot() const;
  OrvoTimer* Resolve(const Entry& e) const;
  // Takes the record out of whichever list holds it; null when none does.
  std::unique_ptr<OrvoTimer> Detach(OrvoTimer& timer);
  void GiveBack(std::unique_ptr<OrvoTimer> record);
  void RecycleDeferred();

  std::vector<std::unique_ptr<OrvoTimer>> timers_Using;  // running, in order of entry
  std::vector<Entry> timers_Update;                      // what one pass walks
  std::vector<std::unique_ptr<OrvoTimer>> timersToAdd;   // registered since the last pass
  std::vector<std::unique_ptr<OrvoTimer>> _toRecycle;    // killed under a callback
  uint64_t _nextSerial = 0;
  size_t _reserved = 0;  // timers the lists make room for (ReserveTimers)
};

class TimerExtensions {
 public:
  // A timer owned by `component`: it ends without completing if the component is destroyed.
  // Null when the timer manager is gone (shutdown).
  static OrvoTimer* AttachTimer(platform::Component& component, float duration, OrvoTimer::Action onComplete);
};

}  // namespace OrvoFramework
