#pragma once
// The component singleton that hands out the screen's aspect class.

#include "framework/core/mono_singleton.h"
#include "framework/ui/device_info.h"

namespace OrvoFramework {

class DeviceManager final : public MonoSingleton<DeviceManager> {
  SL_COMPONENT(DeviceManager)

 public:
  // DeviceInfo::CurrentDeviceDpi(), computed at each call.
  DeviceInfo::DeviceDPIType GetDeviceType() const { return DeviceInfo::CurrentDeviceDpi(); }
};

}  // namespace OrvoFramework
