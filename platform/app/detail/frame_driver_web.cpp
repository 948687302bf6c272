#include "platform/app/detail/frame_driver.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace platform::app::detail {
namespace {

std::function<bool()>& Step() {
  static auto* step = new std::function<bool()>();  // lives as long as the page
  return *step;
}

// Milliseconds the last kFrames frames took inside the game (input, engine frame, drawing),
// without the browser's own work between them.
constexpr int kFrames = 60;
double g_frameMs[kFrames] = {};
int g_frameCount = 0;

void OneFrame() {
  const double start = emscripten_get_now();
  const bool goOn = Step()();
  g_frameMs[g_frameCount++ % kFrames] = emscripten_get_now() - start;
  if (!goOn) emscripten_cancel_main_loop();  // the run ended (quit): the last frame stays shown
}

}  // namespace

void DriveFrames(std::function<bool()> step) {
  Step() = std::move(step);
  // 0: at the browser's animation frames; true: unwinds to the browser and never returns here.
  emscripten_set_main_loop(OneFrame, 0, true);
}

bool HostPacesFrames() { return true; }

}  // namespace platform::app::detail

// The mean milliseconds of the last (up to) 60 frames in the game, for the page's measurements
// (window.sodaline.frameMs()).
extern "C" EMSCRIPTEN_KEEPALIVE double sodaline_frame_ms() {
  using namespace platform::app::detail;
  const int n = g_frameCount < kFrames ? g_frameCount : kFrames;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += g_frameMs[i];
  return n ? sum / n : -1;
}
