#pragma once
// An observable value: one value of T and an ordered list of change callbacks.
//
// Writing a different value calls every callback with (old, new) while the property still holds
// the old value; the answer of the last callback called decides whether the new value is kept
// (the earlier answers are not used). Without a callback to ask (none registered, or only ones
// whose receiver has been destroyed, which are skipped) the value is simply stored. Writing the
// value already held calls nothing.

#include "platform/core/delegate.h"

#include <utility>

namespace OrvoFramework {

template <class T>
class BindableProperty {
 public:
  // (old value, new value) -> accept the new value?
  using ChangeCallback = platform::Callback<bool(T, T)>;

  BindableProperty() = default;
  explicit BindableProperty(T value) : mValue(std::move(value)) {}

  const T& Value() const { return mValue; }
  void Value(T v) {
    if (v == mValue) return;
    // No answer (no callback was called) keeps the write, as without callbacks.
    if (mOnValueChanged.Ask(mValue, v).value_or(true)) mValue = std::move(v);
  }

  // Appends `callback` (twice when registered twice); returns this property so a call can follow.
  BindableProperty& RegisterOnValueChange(ChangeCallback callback) {
    mOnValueChanged.Add(std::move(callback));
    return *this;
  }
  template <class C>
  BindableProperty& RegisterOnValueChange(C* receiver, bool (C::*method)(T, T)) {
    return RegisterOnValueChange(ChangeCallback(receiver, method));
  }
  // Removes the most recently added callback equal to `callback`, if any.
  void UnRegisterOnValueChange(const ChangeCallback& callback) { mOnValueChanged.Remove(callback); }
  template <class C>
  void UnRegisterOnValueChange(C* receiver, bool (C::*method)(T, T)) {
    UnRegisterOnValueChange(ChangeCallback(receiver, method));
  }

  // Calls every callback with (current, current); the answers are ignored. Shows the current
  // value right after registering.
  void TriggerOnValueChange() {
    if (!mOnValueChanged.Empty()) mOnValueChanged.Invoke(mValue, mValue);
  }

 private:
  T mValue{};
  platform::Delegate<bool(T, T)> mOnValueChanged;
};

}  // namespace OrvoFramework
