#pragma once
// Change-detecting setters: each stores the new value only when it differs and says whether it
// did.

#include "platform/math/vector.h"

#include <utility>

namespace OrvoFramework {

class SetPropertyUtilityExt {
 public:
  // False when all four channels are exactly equal.
  static bool SetColor(platform::Color& currentValue, platform::Color newValue) {
    if (currentValue == newValue) return false;  // channel by channel
    currentValue = newValue;
    return true;
  }

  // For nullable values (pointers, handles, optionals): false when both are absent, or when the
  // current one is present and equal to the new one by the type's own ==.
  template <class T>
  static bool SetClass(T& currentValue, T newValue) {
    const bool hasCurrent = static_cast<bool>(currentValue);
    if ((!hasCurrent && !static_cast<bool>(newValue)) || (hasCurrent && currentValue == newValue))
      return false;
    currentValue = std::move(newValue);
    return true;
  }

  // For plain values: false when equal.
  template <class T>
  static bool SetStruct(T& currentValue, T newValue) {
    if (currentValue == newValue) return false;
    currentValue = std::move(newValue);
    return true;
  }
};

}  // namespace OrvoFramework
