#pragma once
// The dispatcher: forwards the engine's per-frame, physics-step and late-frame calls to every
// registered BaseMono, in ascending priority (equal priorities in no fixed order).
//
// A pass walks `_updateables` in place. Registrations and removals made while a pass runs are
// held back and applied when it ends: a component removed mid-pass is skipped for the rest of
// that pass, one added mid-pass is first called in the next pass.

#include "framework/core/mono_singleton.h"

#include <vector>

namespace OrvoFramework {

class MonoManager final : public MonoSingleton<MonoManager> {
  SL_COMPONENT(MonoManager)

 public:
  // Adds `obj` with `priority` unless it is already registered (then its priority stays); the
  // list is re-sorted in every case.
  void Register(BaseMono& obj, int priority = 100);
  // Removes `obj` if it is registered, keeping the order of the others.
  void Deregister(BaseMono& obj);

  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

 private:
  // 1 if a's priority is greater, -1 if smaller, 0 if equal.
  static int Compare(const BaseMono& a, const BaseMono& b);
  void Sort();
  template <class Call>
  void Pass(Call call);
  void ApplyDeferred();
  static bool Contains(const std::vector<platform::Ref<BaseMono>>& list, const platform::Ref<BaseMono>& obj);

  std::vector<platform::Ref<BaseMono>> _updateables;
  // Held back while a pass runs.
  std::vector<platform::Ref<BaseMono>> _toAdd;
  bool _walking = false;
  bool _resortAfterPass = false;
  bool _compactAfterPass = false;
};

}  // namespace OrvoFramework
