/*
 * Drives pouring worlds through a fixed schedule and measures the step times and the pile that
 * results. PourLayout::Make gives the geometry. PourStepper gives each unfinished world one
 * StepOnce per step, which pours, steps and records, and Finish then turns the samples into a
 * report. RunSettled is a separate driver that builds a resting pile untimed and times only a
 * stream onto it. Both use the same percentile, neighbour and wall checks, run outside the timed
 * stretches.
 */
#include "bench/support/pour_scene.h"

#include "bench/support/alloc_count.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace slbench {
namespace {

// Ascending particle counts at which the timing windows open. PourReport::at needs one slot per
// entry, and the first entry also marks where allocation counting starts.
constexpr std::array<int, 3> kCounts{200, 600, 1300};
constexpr int kCheckEvery = 10;   // steps between two checks for particles through a wall
constexpr int kMaxSteps = 20000;  // a world that never gets all its particles out stops here

// Takes its samples by value, so sorting leaves the caller's in step order. For 100 samples, q =
// 0.5 gives rank 50 and so index 49, and q = 0.99 gives index 98, the second largest. The clamp
// keeps q = 0 on the first sample.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<size_t>(std::ceil(q * double(v.size())));  // nearest rank
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Turns the offset from the box's centre back by the box's angle, so that a tilted box can be
// tested against plain half extents. Depth is ignored and the edges count as inside.
bool Inside(const PourBox& b, Vector3 p) {
  const float a = -b.angle * platform::kDeg2Rad;
  const float dx = p.x - b.centre.x, dy = p.y - b.centre.y;
  const float x = dx * std::cos(a) - dy * std::sin(a), y = dx * std::sin(a) + dy * std::cos(a);
  return std::fabs(x) <= b.size.x * 0.5f && std::fabs(y) <= b.size.y * 0.5f;
}

}  // namespace

PourLayout PourLayout::Make(float radius, float grow) {
  // Drawn for particles of 0.1 and scaled with the radius, so that the pile has the same
  // shape in particle diameters: 40 diameters wide, about 28 deep at 1300 particles.
  const float s = radius / 0.1f * grow;
  PourLayout l;
  l.radius = radius;
  const float wall = 0.4f * s, inner = 8 * s, height = 8 * s;
  l.floorTop = 0;
  l.innerLeft = -inner / 2;
  l.innerRight = inner / 2;
  l.wallTop = height;
  // ThroughWalls finds these by position, so the order floor, left, right must stay. At radius 0.1
  // and grow 1 the floor spans x from -4.4 to 4.4, flush with the outer faces of the sides.
  l.walls = {
      {{0, -wall / 2}, {inner + 2 * wall, wall}},               // floor
      {{l.innerLeft - wall / 2, height / 2}, {wall, height}},   // left
      {{l.innerRight + wall / 2, height / 2}, {wall, height}},  // right
  };
  // A line drawn across the stream, committed at z = -0.5 like the game's (0.1 thick, 1 deep).
  l.line = {{-0.5f * s, 9 * s}, {3 * s, 0.1f}, -20, -0.5f, 1};
  l.outlet = {-1.0f * s, 10.5f * s};
  return l;
}

// Centres the row on the outlet. With five particles of radius 0.1 the offsets run from -0.44 to
// 0.44 in steps of 0.22, which leaves a gap of 0.02 so that neighbours do not start in contact.
Vector2 PourLayout::EmitPoint(int k) const {
  const float spacing = 2.2f * radius;
  return {outlet.x + (float(k) - float(perEmission - 1) / 2) * spacing, outlet.y};
}

// Visits each pair once and updates both ends, so the cost grows with the square of the count.
// Fewer than two centres have no neighbour distance and give 0.
double NeighbourRatio(const std::vector<Vector3>& centres, float radius) {
  if (centres.size() < 2) return 0;
  std::vector<double> nearest(centres.size(), std::numeric_limits<double>::max());
  for (size_t i = 0; i < centres.size(); ++i)
    for (size_t j = i + 1; j < centres.size(); ++j) {
      const double d = Vector3::Distance(centres[i], centres[j]);
      nearest[i] = std::min(nearest[i], d);
      nearest[j] = std::min(nearest[j], d);
    }
  return Percentile(std::move(nearest), 0.5) / (2.0 * radius);
}

int ThroughWalls(const std::vector<Vector3>& centres, const PourLayout& layout) {
  const float floorBottom = layout.walls.front().centre.y - layout.walls.front().size.y / 2;
  const float outerLeft = layout.walls[1].centre.x - layout.walls[1].size.x / 2;
  const float outerRight = layout.walls[2].centre.x + layout.walls[2].size.x / 2;
  int n = 0;
  for (const Vector3& p : centres) {
    // A particle beside the box but still above the wall top went over the side, not through it,
    // and is not counted at that height.
    bool through = p.y < floorBottom || ((p.x < outerLeft || p.x > outerRight) && p.y < layout.wallTop);
    for (const PourBox& b : layout.walls) through = through || Inside(b, p);
    through = through || Inside(layout.line, p);
    n += through ? 1 : 0;
  }
  return n;
}

// One world's pour in progress.
struct PourStepper::Pour {
  PourWorld* world;
  PourRun run;
  PourReport report{};
  std::array<std::vector<double>, kCounts.size()> windows{};
  std::array<int, kCounts.size()> windowEnds{};
  int poured = 0;
  int settled = -1;  // steps since every window was full
  long allocs = 0, allocSteps = 0;
  bool done = false;
};

namespace {

void StepOnce(PourStepper::Pour& p, const PourLayout& layout, int step, std::vector<Vector3>& centres) {
  using Clock = std::chrono::steady_clock;
  PourWorld& world = *p.world;
  PourReport& r = p.report;
  // Read before this step's emission, so a window opens on the first step that begins with enough
  // particles out.
  const int count = world.Count();
  const bool pouring = p.run.pour ? p.poured < layout.total : count < layout.total;
  const long before = AllocationCount();
  const auto t0 = Clock::now();
  if (p.run.pour && pouring && step % layout.emitEvery == 0)
    for (int k = 0; k < layout.perEmission && p.poured < layout.total; ++k, ++p.poured)
      world.Pour(layout.EmitPoint(k), layout.pourVelocity);
  world.Step();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  // The counter covers the whole program, so the difference is taken over this world's turn alone,
  // before the bookkeeping below can add to it.
  if (pouring && count >= kCounts[0]) {
    p.allocs += AllocationCount() - before;
    ++p.allocSteps;
  }
  r.totalMs += ms;
  ++r.steps;

  bool windowsDone = true;
  for (size_t i = 0; i < kCounts.size(); ++i) {
    // Windows fill independently: if one is still open when the next count is reached, the step's
    // time goes into both. The end count is overwritten until the window's last sample.
    if (count >= kCounts[i] && p.windows[i].size() < size_t(p.run.window)) {
      p.windows[i].push_back(ms);
      p.windowEnds[i] = world.Count();
    }
    windowsDone = windowsDone && p.windows[i].size() == size_t(p.run.window);
  }
  if (step % kCheckEvery == 0) {
    world.Centres(centres);
    r.through = std::max(r.through, ThroughWalls(centres, layout));
  }
  if (windowsDone && p.settled < 0) p.settled = 0;
  // The step that fills the last window already raises this to 1, so a settle of 250 means 250
  // further steps after it.
  if (p.settled >= 0 && ++p.settled > p.run.settle) p.done = true;
}

void Finish(PourStepper::Pour& p, const PourLayout& layout, std::vector<Vector3>& centres) {
  PourReport& r = p.report;
  for (size_t i = 0; i < kCounts.size(); ++i)
    r.at[i] = {kCounts[i], p.windowEnds[i], int(p.windows[i].size()), Percentile(p.windows[i], 0.5),
               Percentile(p.windows[i], 0.99)};
  r.allocsPerStep = p.allocSteps ? double(p.allocs) / double(p.allocSteps) : 0;
  p.world->Centres(centres);
  r.throughAtEnd = ThroughWalls(centres, layout);
  r.through = std::max(r.through, r.throughAtEnd);
  r.neighbourRatio = NeighbourRatio(centres, layout.radius);
}

}  // namespace

PourStepper::PourStepper(std::span<const PourEntry> entries, const PourLayout& layout) : _layout(layout) {
  for (const PourEntry& e : entries) {
    // Only the pointer is kept: the worlds must outlive the stepper. The initialiser relies on
    // world and run being the first two members of Pour.
    _pours.push_back({e.world, e.run});
    for (auto& w : _pours.back().windows) w.reserve(size_t(e.run.window));
  }
  _centres.reserve(size_t(layout.total) + 16);
}

// Defined here because destroying the vector needs the complete Pour, which the header only
// declares.
PourStepper::~PourStepper() = default;

bool PourStepper::Step() {
  if (_step >= kMaxSteps) return false;
  bool running = false;
  // Each world in turn, the first one changing every step: none always runs after the same
  // other (whose memory it would find in the caches).
  for (size_t k = 0; k < _pours.size(); ++k) {
    Pour& p = _pours[(k + size_t(_step)) % _pours.size()];
    if (p.done) continue;
    StepOnce(p, _layout, _step, _centres);
    running = running || !p.done;
  }
  // Advanced once all worlds have had their turn, so they share one emission schedule.
  ++_step;
  return running;
}

std::vector<PourReport> PourStepper::Reports() {
  std::vector<PourReport> reports;
  for (Pour& p : _pours) {
    Finish(p, _layout, _centres);
    reports.push_back(p.report);
  }
  return reports;
}

std::vector<PourReport> RunPours(std::span<const PourEntry> entries, const PourLayout& layout) {
  PourStepper stepper(entries, layout);
  while (stepper.Step()) {
  }
  return stepper.Reports();
}

PourReport RunPour(PourWorld& world, const PourLayout& layout, const PourRun& run) {
  const PourEntry entry{&world, run};
  return RunPours({&entry, 1}, layout).front();
}

std::string WindowName(const StepStats& s) {
  return "pour_" + std::to_string(s.particles) + "_" + std::to_string(s.endParticles);
}

int SettledTotal(const PourLayout& layout, const SettledRun& run) {
  // Emissions are rounded up because step 0 already pours: 100 steps at one every 3 make 34
  // emissions, so 1300 + 34 * 5 = 1470.
  return run.n + (run.window + layout.emitEvery - 1) / layout.emitEvery * layout.perEmission;
}

std::vector<SettledReport> RunSettled(std::span<PourWorld* const> worlds, const PourLayout& layout,
                                      const SettledRun& run) {
  using Clock = std::chrono::steady_clock;
  // The fill: rows across the inside of the box, just below its top, falling at the pour's speed.
  const float spacing = 2.2f * layout.radius;
  // With the default layout this is int(7.56 / 0.22) = 34 per row, so 1300 particles take 38 full
  // rows and one of 8.
  const int perRow = std::max(1, int((layout.innerRight - layout.innerLeft - 2 * spacing) / spacing));
  const float y = layout.wallTop - 2 * spacing;
  std::vector<std::vector<double>> times(worlds.size());
  for (auto& t : times) t.reserve(size_t(run.window));
  for (int poured = 0, step = 0; poured < run.n; ++step) {
    const bool row = step % run.fillEvery == 0;
    const int k = row ? std::min(perRow, run.n - poured) : 0;
    for (PourWorld* w : worlds) {
      for (int i = 0; i < k; ++i)
        w->Pour({layout.innerLeft + spacing * float(i + 1), y}, layout.pourVelocity);
      w->Step();
    }
    poured += k;
  }
  for (int step = 0; step < run.settle; ++step)
    for (PourWorld* w : worlds) w->Step();
  std::vector<int> awake;
  for (PourWorld* w : worlds) awake.push_back(w->Awake());
  // The loop below calls Pour on every world, so one that pours by itself has to ignore those
  // calls from here on.
  for (PourWorld* w : worlds) w->StreamStarts();
  for (int step = 0; step < run.window; ++step)
    for (size_t k = 0; k < worlds.size(); ++k) {
      PourWorld& w = *worlds[(k + size_t(step)) % worlds.size()];
      const auto t0 = Clock::now();
      if (step % layout.emitEvery == 0)
        for (int i = 0; i < layout.perEmission; ++i) w.Pour(layout.EmitPoint(i), layout.pourVelocity);
      w.Step();
      // Must repeat the rotated index used to pick the world, or its time would be filed under
      // another one.
      times[(k + size_t(step)) % worlds.size()].push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  std::vector<SettledReport> reports;
  std::vector<Vector3> centres;
  for (size_t k = 0; k < worlds.size(); ++k) {
    SettledReport r;
    r.particles = run.n;
    r.stream = {run.n, worlds[k]->Count(), run.window, Percentile(times[k], 0.5), Percentile(times[k], 0.99)};
    worlds[k]->Centres(centres);
    r.neighbourRatio = NeighbourRatio(centres, layout.radius);
    r.throughAtEnd = ThroughWalls(centres, layout);
    r.awakeAtStart = awake[k];
    r.awakeAtEnd = worlds[k]->Awake();
    reports.push_back(r);
  }
  return reports;
}

}  // namespace slbench
