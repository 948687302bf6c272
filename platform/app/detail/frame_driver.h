#pragma once
// Who calls the frames of a window run: a loop of our own on the desktop (frame_driver_native.cpp),
// the browser's animation frames in a page (frame_driver_web.cpp), where a loop that never returns
// would freeze the page. Platform-internal.

#include <functional>

namespace platform::app::detail {

// Calls `step` once a frame until it returns false. On the desktop it returns then; in a page it
// hands control back to the browser at once and never returns, so everything `step` uses must
// outlive the call (the heap, not the caller's stack).
void DriveFrames(std::function<bool()> step);
// True when the host paces the frames itself (the browser's display rate), so a frame must not
// sleep to reach its target rate.
bool HostPacesFrames();

}  // namespace platform::app::detail
