#include "platform/app/detail/frame_driver.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace platform::app::detail {
namespace {

std::function<bool()>& Step() {
  static auto* step = new std::function<bool()>();  // lives as long as the page
  return *step;
}

void OneFrame() {
  if (!Step()()) emscripten_cancel_main_loop();  // the run ended (quit): the last frame stays shown
}

}  // namespace

void DriveFrames(std::function<bool()> step) {
  Step() = std::move(step);
  // 0: at the browser's animation frames; true: unwinds to the browser and never returns here.
  emscripten_set_main_loop(OneFrame, 0, true);
}

bool HostPacesFrames() { return true; }

}  // namespace platform::app::detail
