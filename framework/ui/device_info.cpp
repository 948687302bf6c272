#include "framework/ui/device_info.h"

#include "platform/scene/engine.h"

namespace OrvoFramework {

DeviceInfo::DeviceDPIType DeviceInfo::CurrentDeviceDpi() {
  if (!platform::Engine::HasCurrent()) return DeviceDPIType::Normal;
  const platform::Vector2 screen = platform::Engine::Current().screenSize();
  return DpiTypeOf(screen.x, screen.y);
}

DeviceInfo::DeviceDPIType DeviceInfo::DpiTypeOf(float width, float height) {
  // Every bound is strict and compared in single precision: 1.8f itself is neither Normal nor
  // AndroidNarrow (it falls through to Normal), 2.2f is not SuperNarrow.
  const float r = height / width;
  if (r > 1.3f && r < 1.4f) return DeviceDPIType::iPad;
  if (r > 1.7f && r < 1.8f) return DeviceDPIType::Normal;
  if (r > 1.8f && r < 2.1f) return DeviceDPIType::AndroidNarrow;
  if (r > 2.1f && r < 2.2f) return DeviceDPIType::iPhoneX;
  if (r > 2.2f) return DeviceDPIType::SuperNarrow;
  return DeviceDPIType::Normal;
}

}  // namespace OrvoFramework
