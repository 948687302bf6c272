/*
 * Moves each timer record from the object pool to a waiting list, then at the next frame into the
 * running list, and back to the pool once it is killed or found done. Timers may be registered and
 * killed from inside timer callbacks, so a pass walks a separate list of weak handles paired with
 * serials and checks each pair before it touches the record. A detached record carries serial 0,
 * and its return to the pool waits while any timer callback is running.
 */
#include "framework/core/timer_manager.h"

#include "framework/core/class_object_pool.h"

#include <algorithm>

namespace OrvoFramework {

TimerManager::~TimerManager() = default;

OrvoTimer& TimerManager::RegisterTimer(float duration, OrvoTimer::Action onComplete,
                                       platform::Component* autoDestroyOwner) {
  std::unique_ptr<OrvoTimer> record =
      ClassObjectPoolManager::OrvoInstance()->GetClassObjectFromPool<OrvoTimer>();
  OrvoTimer& timer = *record;
  timer.Init(duration, std::move(onComplete), autoDestroyOwner);
  // The first serial is 1, so a registered timer never carries 0, the value Detach leaves behind.
  // A reused record gets a new number: an entry taken with serial 5 stops resolving once the same
  // record is registered again as 9.
  timer._serial = ++_nextSerial;
  timersToAdd.push_back(std::move(record));
  return timer;
}

void TimerManager::ReserveTimers(int count) {
  if (count <= 0) return;
  ClassObjectPoolManager::OrvoInstance()->ReserveClassObjects<OrvoTimer>(count);
  _reserved += static_cast<size_t>(count);
  // Doubling: pools reserve one timer per object they build.
  auto room = [this](auto& list) {
    // With capacity 8 and _reserved at 9, this asks for room for 16, so the next seven
    // reservations of one timer leave the list alone.
    if (list.capacity() < _reserved) list.reserve(std::max(_reserved, list.capacity() * 2));
  };
  room(timers_Using);
  room(timersToAdd);
  room(timers_Update);
}

std::unique_ptr<OrvoTimer> TimerManager::Detach(OrvoTimer& timer) {
  for (auto* list : {&timers_Using, &timersToAdd}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &timer; });
    if (it == list->end()) continue;
    std::unique_ptr<OrvoTimer> record = std::move(*it);
    list->erase(it);
    // Entries already taken for this record stop resolving at once, even while it stays alive in
    // _toRecycle and the weak handle alone would still find it.
    record->_serial = 0;
    return record;
  }
  return nullptr;
}

void TimerManager::GiveBack(std::unique_ptr<OrvoTimer> record) {
  if (OrvoTimer::InCallback()) {
    _toRecycle.push_back(std::move(record));
    return;
  }
  ClassObjectPoolManager::OrvoInstance()->GiveBackClassObjectTomPool(std::move(record));
}

void TimerManager::RecycleDeferred() {
  if (_toRecycle.empty() || OrvoTimer::InCallback()) return;
  ClassObjectPoolManager* pools = ClassObjectPoolManager::OrvoInstance();
  for (auto& record : _toRecycle) pools->GiveBackClassObjectTomPool(std::move(record));
  _toRecycle.clear();
}

void TimerManager::KillTimer(OrvoTimer* timer, bool isComplete) {
  if (!timer) return;
  platform::Ref<OrvoTimer> alive(timer);
  timer->Kill(isComplete);
  if (!alive) return;  // freed by a callback of its own
  // A callback run by Kill may have killed this same timer already; Detach then finds nothing and
  // the record is not given back a second time.
  if (std::unique_ptr<OrvoTimer> record = Detach(*timer)) GiveBack(std::move(record));
}

OrvoTimer* TimerManager::Resolve(const Entry& e) const {
  OrvoTimer* t = e.timer.Get();
  return t && t->_serial == e.serial ? t : nullptr;
}

std::vector<TimerManager::Entry> TimerManager::Snapshot() const {
  std::vector<Entry> all;
  all.reserve(timers_Using.size() + timersToAdd.size());
  for (const auto* list : {&timers_Using, &timersToAdd})
    for (const auto& t : *list) all.push_back({platform::Ref<OrvoTimer>(t.get()), t->_serial});
  return all;
}

std::vector<OrvoTimer*> TimerManager::GetTimers(const void* timerId) const {
  std::vector<OrvoTimer*> found;
  for (const auto* list : {&timers_Using, &timersToAdd})
    for (const auto& t : *list)
      if (t->id == timerId) found.push_back(t.get());
  return found;
}

void TimerManager::KillTimer(const void* timerId, bool isComplete) {
  for (OrvoTimer* t : GetTimers(timerId)) KillTimer(t, isComplete);
}

void TimerManager::PauseTimer(const void* timerId) {
  for (OrvoTimer* t : GetTimers(timerId)) t->Pause();
}

void TimerManager::ResumeTimer(const void* timerId) {
  for (OrvoTimer* t : GetTimers(timerId)) t->Resume();
}

void TimerManager::PauseTimer(OrvoTimer* timer) {
  if (timer) timer->Pause();
}

void TimerManager::ResumeTimer(OrvoTimer* timer) {
  if (timer) timer->Resume();
}

void TimerManager::PauseAllTimers() {
  // Pause callbacks may kill or register timers, so each entry is resolved when its turn comes,
  // and timers registered meanwhile are not visited.
  for (const Entry& e : Snapshot())
    if (OrvoTimer* t = Resolve(e)) t->Pause();
}

void TimerManager::ResumeAllTimers() {
  for (const Entry& e : Snapshot())
    if (OrvoTimer* t = Resolve(e)) t->Resume();
}

void TimerManager::CancelAllTimers() {
  for (const Entry& e : Snapshot())
    if (OrvoTimer* t = Resolve(e)) KillTimer(t, false);
  // Timers registered by the kill callbacks go too.
  timers_Using.clear();
  timersToAdd.clear();
}

void TimerManager::OnFrame() {
  RecycleDeferred();
  if (timersToAdd.empty() && timers_Using.empty()) return;
  // Waiting timers join before the walk list is built, so one registered by a callback during this
  // pass is first stepped in the next.
  for (auto& added : timersToAdd) timers_Using.push_back(std::move(added));
  timersToAdd.clear();
  timers_Update.clear();  // keeps its capacity: no allocation once warm
  for (const auto& t : timers_Using) timers_Update.push_back({platform::Ref<OrvoTimer>(t.get()), t->_serial});
  for (const Entry& e : timers_Update) {
    OrvoTimer* timer = Resolve(e);
    if (!timer) continue;  // killed (or handed out again) earlier in this pass
    if (timer->isDone())
      KillTimer(timer, false);
    else
      timer->Step();
  }
  // Returns the records killed by callbacks during this pass, unless the pass itself runs inside a
  // timer callback.
  RecycleDeferred();
}

OrvoTimer* TimerExtensions::AttachTimer(platform::Component& component, float duration,
                                        OrvoTimer::Action onComplete) {
  TimerManager* manager = TimerManager::OrvoInstance();
  return manager ? &manager->RegisterTimer(duration, std::move(onComplete), &component) : nullptr;
}

}  // namespace OrvoFramework
