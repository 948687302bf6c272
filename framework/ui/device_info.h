#pragma once
// The screen's aspect class, which panels adapt their layout to once, at their first show.

#include <cstdint>

namespace OrvoFramework {

class DeviceInfo {
 public:
  // Classes of height / width (portrait screens; a landscape screen counts as Normal).
  enum class DeviceDPIType : int32_t {
    iPad = 0,           // 1.3 < r < 1.4 (4:3)
    Normal = 1,         // 1.7 < r < 1.8 (16:9), and every ratio no other row takes
    AndroidNarrow = 2,  // 1.8 < r < 2.1
    iPhoneX = 3,        // 2.1 < r < 2.2
    SuperNarrow = 4,    // r > 2.2
  };

  // The class of the current engine's screen, worked out anew at each call (Normal without an
  // engine).
  static DeviceDPIType CurrentDeviceDpi();
  // The class of a screen of `width` x `height` pixels.
  static DeviceDPIType DpiTypeOf(float width, float height);
  // True inside a development editor. This program is never run inside one.
  static bool IsEditor() { return false; }
};

}  // namespace OrvoFramework
