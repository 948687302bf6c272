// The game's frame at 1300 particles, without Google Benchmark, for the page and the desktop
// alike: the game's liquid pour (game/game_liquid.h: the outlet pouring 3 droplets of radius 0.1
// every frame into the pour scene until 1300 are out) stepped one whole engine frame of 0.02 s
// at a time, as the game's frame runs it (game components, pool, timers, physics and callbacks;
// no drawing). In the web build each frame is one of the browser's animation frames on the
// page's main thread (emscripten_set_main_loop, as the game's frame driver); on the desktop they
// follow each other in a loop.
//
// It prints the median and p99 frame of the windows of 100 frames that begin at 200, 600 and
// 1300 particles out (named for the counts they span: pour_200_500 ends at 500, as the pour goes
// on; pour_1300_1300 has all 1300 out), then one line "page_frame {json}" with the same figures
// for the script that compares the builds (tests/web/page_frame.mjs).

#include "bench/game/game_liquid.h"
#include "bench/support/pour_scene.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

using namespace slbench;

namespace {

constexpr float kRadius = 0.1f;

// The run, made once and kept for the life of the program (the page's main loop outlives main).
struct Run {
  PourLayout layout = LiquidLayout(kRadius);
  ScaledAssets assets{layout.radius};
  GameLiquid world{layout, assets};
  PourEntry entry{&world, {.pour = false}};
  PourStepper stepper{{&entry, 1}, layout};
};

void Print(const PourReport& r) {
  nlohmann::json windows = nlohmann::json::array();
  std::printf("game frame, droplets of radius %.2f, frames of %.2f s (%d frames in all):\n", double(kRadius),
              double(kLiquidFrame), r.steps);
  for (const StepStats& s : r.at) {
    std::printf("  %-16s median %7.3f ms   p99 %7.3f ms   (%d frames)\n", WindowName(s).c_str(), s.medianMs,
                s.p99Ms, s.steps);
    windows.push_back({{"name", WindowName(s)},
                       {"from", s.particles},
                       {"to", s.endParticles},
                       {"frames", s.steps},
                       {"median_ms", s.medianMs},
                       {"p99_ms", s.p99Ms}});
  }
  std::printf("  allocations a frame from 200 out on: %.3f; pile: nn/diam %.3f, through %d\n",
              r.allocsPerStep, r.neighbourRatio, r.through);
  const nlohmann::json out = {{"windows", windows},
                              {"frames", r.steps},
                              {"allocs_per_frame", r.allocsPerStep},
                              {"nn_diam", r.neighbourRatio},
                              {"through", r.through}};
  std::printf("page_frame %s\n", out.dump().c_str());
  std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
void OneFrame() {
  static Run* run = new Run();  // lives as long as the page
  if (run->stepper.Step()) return;
  emscripten_cancel_main_loop();
  Print(run->stepper.Reports().front());
}
#endif

}  // namespace

int main() {
#ifdef __EMSCRIPTEN__
  // 0: at the browser's animation frames; true: unwinds to the browser and never returns here.
  emscripten_set_main_loop(OneFrame, 0, true);
#else
  Run run;
  while (run.stepper.Step()) {
  }
  Print(run.stepper.Reports().front());
#endif
  return 0;
}
