#pragma once
// Runs the program: opens the data folder's store, the event log, the window (unless headless)
// and the engine, then drives frames from the chosen input until the run ends.
//
// When a run ends:
//   - `quit` (script or automation) ends it at once;
//   - --frames N / --seconds S fix its length: a script or automation input that ends earlier is
//     followed by idle frames up to it, one that goes on longer is cut there;
//   - without a length, a headless run ends with its script or at the end of its automation
//     input (EOF), and a window run when the window is closed.
// Headless: a fixed frame step (--dt) and commands that count seconds in frames of that step;
// a window: measured frame times, paced to the target frame rate (60 unless the game sets one).
//
//   - a replay (--replay FILE) runs the recorded number of frames, or stops at the first frame
//     whose check differs from the recorded one (replay.h).
//
// Exit codes: 0 the run ended as above (a replay: the same as recorded); 1 the run could not
// start (no display, no data folder, an unwritable event log or recording) or failed (a script
// command failed, a frame threw, the screenshot could not be written, a replay's window was
// closed early); 2 an unreadable or malformed script or recording; 3 a replay that differs.

#include "platform/app/options.h"
#include "platform/core/delegate.h"

#include <iosfwd>

namespace platform {
class Engine;
}

namespace platform::app {

struct AppHooks {
  // Called once the store, the event log and the engine are up, before the first frame: the
  // game registers what it needs. Scene 0 of the project settings is loaded afterwards (when its
  // file is there).
  Callback<void(Engine&)> onEngineReady;
  // Called after each frame is done, in a window after its present, with the seconds it took
  // from its start (a window's: after the wait that paces it) to that point: what benchmarks
  // hold against a frame's budget.
  Callback<void(double seconds)> onFrameDone;
};

// Runs with parsed options and returns the exit code. Script `state` lines and automation
// answers go to `out`, automation commands come from `in`, one-line start-up failures go to `err`.
int Run(const AppOptions& options, const AppHooks& hooks, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace platform::app
