/*
 * Keeps a priority-sorted list of component references and walks it once for each engine hook. The
 * list must keep its length and order during a walk, so Register and Deregister check _walking and
 * leave pending entries, holes and flags, which ApplyDeferred settles when the walk ends.
 */
#include "framework/core/mono_manager.h"

#include "platform/time/time.h"

#include <algorithm>

namespace OrvoFramework {

int MonoManager::Compare(const BaseMono& a, const BaseMono& b) {
  if (a.priority > b.priority) return 1;
  if (a.priority < b.priority) return -1;
  return 0;
}

bool MonoManager::Contains(const std::vector<platform::Ref<BaseMono>>& list,
                           const platform::Ref<BaseMono>& obj) {
  return std::find(list.begin(), list.end(), obj) != list.end();
}

void MonoManager::Sort() {
  // Entries whose component is gone cannot be compared; they leave first.
  std::erase_if(_updateables, [](const platform::Ref<BaseMono>& r) { return !r; });
  std::sort(
      _updateables.begin(), _updateables.end(),
      [](const platform::Ref<BaseMono>& a, const platform::Ref<BaseMono>& b) { return Compare(*a, *b) < 0; });
}

void MonoManager::Register(BaseMono& obj, int priority) {
  const platform::Ref<BaseMono> key(obj);
  if (_walking) {
    if (!Contains(_updateables, key) && !Contains(_toAdd, key)) {
      obj.priority = priority;
      _toAdd.emplace_back(obj);
    }
    // Sorting now could drop or move entries under the running index, so only the request is
    // noted. It is set even for a known component, whose priority may have been changed by hand.
    _resortAfterPass = true;
    return;
  }
  if (!Contains(_updateables, key)) {
    obj.priority = priority;
    _updateables.emplace_back(obj);
  }
  Sort();
}

void MonoManager::Deregister(BaseMono& obj) {
  const platform::Ref<BaseMono> key(obj);
  auto it = std::find(_updateables.begin(), _updateables.end(), key);
  if (it != _updateables.end()) {
    if (_walking) {
      it->Reset();  // a hole the running pass steps over
      _compactAfterPass = true;
    } else {
      _updateables.erase(it);
    }
    return;
  }
  // A component added and removed within the same pass is still only pending, so it never reaches
  // the main list.
  if (auto pending = std::find(_toAdd.begin(), _toAdd.end(), key); pending != _toAdd.end())
    _toAdd.erase(pending);
}

void MonoManager::ApplyDeferred() {
  // Holes go first, then the pending entries are appended, and the sort comes last so that it also
  // places the new ones.
  if (_compactAfterPass) {
    std::erase_if(_updateables, [](const platform::Ref<BaseMono>& r) { return !r; });
    _compactAfterPass = false;
  }
  for (const platform::Ref<BaseMono>& added : _toAdd) _updateables.push_back(added);
  _toAdd.clear();
  if (_resortAfterPass) {
    _resortAfterPass = false;
    Sort();
  }
}

template <class Call>
void MonoManager::Pass(Call call) {
  struct Walk {
    MonoManager& m;
    explicit Walk(MonoManager& m) : m(m) { m._walking = true; }
    ~Walk() {  // also when a forwarded call throws
      m._walking = false;
      m.ApplyDeferred();
    }
  } walk(*this);
  const size_t n = _updateables.size();
  // The reference is read at each step, because an earlier call in this pass may have emptied it.
  for (size_t i = 0; i < n; ++i)
    if (BaseMono* target = _updateables[i].Get()) call(*target);
}

void MonoManager::OnFrame() {
  const float dt = platform::Time::deltaTime();
  Pass([dt](BaseMono& m) { m.OnUpdate(dt); });
}

void MonoManager::OnPhysicsStep() {
  const float dt = platform::Time::fixedDeltaTime();
  Pass([dt](BaseMono& m) { m.OnFixedUpdate(dt); });
}

void MonoManager::OnLateFrame() {
  const float dt = platform::Time::deltaTime();
  Pass([dt](BaseMono& m) { m.OnLateUpdate(dt); });
}

}  // namespace OrvoFramework
