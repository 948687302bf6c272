// The game's own path, as the program runs it: platform/app's runner, headless, with the event
// log written to a file and the game's probe installed, plays a script through the loading
// scene, the front desk's Start and a pour of Fanta into level 1's cup until the cup is full.
// Every frame is counted: heap allocations and time, from one end of frame to the next.
//
//   BM_GameSession   counters, per frame: allocs in the first pour (the first 5 s after the
//                    outlet opens), allocs while pouring afterwards, allocs over the whole
//                    attempt (Start to the full cup); the median and p99 frame time while
//                    pouring; the particles out at the end.
//
// SLBENCH_TRACE_FRAMES="from to" writes the call stack of every allocation of those frames to
// stderr (support/alloc_count.h), to find what a frame still allocates; SLBENCH_LIST_FRAMES=1
// lists the frames (numbered as the run counts them) that allocate or whose work (the engine
// frame and the window's present, without the wait for the frame rate) takes longer than 16 ms.
// SLBENCH_WINDOW=1 runs in a window (a display is needed: Xvfb), at the window's paced frame rate and with
// its rendering.

#include "bench/support/alloc_count.h"
#include "framework/audio/audio_start_up.h"
#include "framework/register_components.h"
#include "framework/ui/ui_automation.h"
#include "game/probe.h"
#include "game/register_components.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/physics/register.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_components.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kFps = 60;
constexpr int kReadyFrames = 2 * kFps;      // the loading scene hands over after 1.5 s
constexpr int kStartFrames = kFps / 2;      // Start: the dispenser and the level are built
constexpr int kFirstPourFrames = 5 * kFps;  // the outlet's first 5 s
constexpr int kPourFrames = 45 * kFps;      // level 1's cup is full well within this

// SLBENCH_POUR_FRAMES shortens the pour (a window run renders every frame).
int PourFrames() {
  const char* frames = std::getenv("SLBENCH_POUR_FRAMES");
  return frames ? std::max(1, std::atoi(frames)) : kPourFrames;
}

struct FrameRecord {
  long allocations;
  double ms;      // from the end of the frame before, the window's wait for the frame rate included
  double busyMs;  // the frame's own work: its engine frame and, in a window, its present
};

class Meter {
 public:
  explicit Meter(size_t frames) { _frames.reserve(frames); }
  // The count starts when the engine is ready: frame 1 holds the loading scene's build too.
  void Begin() {
    _last = slbench::AllocationCount();
    _at = std::chrono::steady_clock::now();
  }
  void Frame(double busySeconds) {
    const auto now = std::chrono::steady_clock::now();
    const long count = slbench::AllocationCount();
    _frames.push_back(
        {count - _last, std::chrono::duration<double, std::milli>(now - _at).count(), busySeconds * 1000});
    _last = count;
    _at = now;
    const long frame = long(_frames.size()) + 1;  // the run's number of the frame to come
    if (_traceFrom >= 0) slbench::TraceAllocations(frame >= _traceFrom && frame < _traceTo);
  }
  void TraceFrames(long from, long to) {
    _traceFrom = from;
    _traceTo = to;
  }
  const std::vector<FrameRecord>& frames() const { return _frames; }

 private:
  std::vector<FrameRecord> _frames;
  long _last = 0, _traceFrom = -1, _traceTo = -1;
  std::chrono::steady_clock::time_point _at;
};

double PerFrame(const std::vector<FrameRecord>& f, size_t from, size_t to) {
  to = std::min(to, f.size());
  if (from >= to) return 0;
  long sum = 0;
  for (size_t i = from; i < to; ++i) sum += f[i].allocations;
  return double(sum) / double(to - from);
}

double Percentile(const std::vector<FrameRecord>& f, size_t from, size_t to, double q) {
  to = std::min(to, f.size());
  if (from >= to) return 0;
  std::vector<double> ms;
  for (size_t i = from; i < to; ++i) ms.push_back(f[i].ms);
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
}

void BM_GameSession(benchmark::State& state) {
  static const bool registered = [] {
    platform::RegisterPhysicsComponents();
    platform::render::RegisterRenderComponents();
    platform::RegisterUiComponents();
    OrvoFramework::RegisterFrameworkComponents();
    RegisterGameComponents();
    return true;
  }();
  (void)registered;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sodaline-session-bench";
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << "frames " << kReadyFrames << "\n"
                                      << "tap ui GamePanel/FrontDeskScene/StartBtn\n"
                                      << "frames " << kStartFrames << "\n"
                                      << "tap world Dispenser/Outlets/Fanta\n"
                                      << "frames " << PourFrames() << "\n"
                                      << "quit\n";  // a window run goes on after its script
    platform::app::AppOptions options;
    options.headless = std::getenv("SLBENCH_WINDOW") == nullptr;
    options.dataDir = dir / "data";
    options.assetsDir = SODALINE_ASSETS_DIR;
    options.script = dir / "script.txt";
    options.eventsFile = dir / "events.jsonl";

    const size_t total = size_t(kReadyFrames + kStartFrames + PourFrames() + 16);
    Meter meter(total);
    if (const char* trace = std::getenv("SLBENCH_TRACE_FRAMES")) {
      long from = 0, to = 0;
      if (std::sscanf(trace, "%ld %ld", &from, &to) == 2) meter.TraceFrames(from, to);
    }
    platform::app::AppHooks hooks;
    hooks.onEngineReady = [&meter](platform::Engine& engine) {
      InstallGameProbe(engine);
      OrvoFramework::InstallAudioManagerStartUp(engine);
      OrvoFramework::InstallUIAutomation();
      meter.Begin();
    };
    hooks.onFrameDone = [&meter](double seconds) { meter.Frame(seconds); };
    std::istringstream in;
    std::ostringstream out, err;
    const int code = platform::app::Run(options, hooks, in, out, err);
    slbench::TraceAllocations(false);
    if (code != 0) {
      state.SkipWithError(("the run failed: " + err.str()).c_str());
      break;
    }
    // Record k is frame k + 1 of the run; the tap frames belong to what follows.
    const std::vector<FrameRecord>& f = meter.frames();
    if (std::getenv("SLBENCH_LIST_FRAMES"))
      for (size_t i = 0; i < f.size(); ++i)
        if (f[i].allocations > 0 || f[i].busyMs > 16)
          std::fprintf(stderr, "frame %zu: %ld allocations, %.2f ms\n", i + 1, f[i].allocations, f[i].busyMs);
    const size_t open = kReadyFrames + 2 + kStartFrames;
    state.counters["first_pour_allocs/frame"] = PerFrame(f, open, open + kFirstPourFrames);
    state.counters["pouring_allocs/frame"] = PerFrame(f, open + kFirstPourFrames, f.size());
    state.counters["attempt_allocs/frame"] = PerFrame(f, kReadyFrames + 2, f.size());
    state.counters["pouring_med_ms"] = Percentile(f, open, f.size(), 0.5);
    state.counters["pouring_p99_ms"] = Percentile(f, open, f.size(), 0.99);
    state.counters["frames"] = double(f.size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameSession)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
