/*
 * Blocks the caller in a plain loop that itself adds no pacing.
 */
#include "platform/app/detail/frame_driver.h"

namespace platform::app::detail {

void DriveFrames(std::function<bool()> step) {
  while (step()) {
  }
}

bool HostPacesFrames() { return false; }

}  // namespace platform::app::detail
