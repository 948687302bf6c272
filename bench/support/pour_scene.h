#pragma once
// The pouring scene that the "pour" benchmarks share: one outlet pouring straight down onto a
// tilted guide line and into a box of walls until 1300 particles are out, nothing absorbed. The
// same layout is built in raw Bullet, in raw Box2D, through platform/physics and by the game, so
// that their steps can be compared in one run.
//
//   PourLayout   the boxes (walls, floor, the line), the outlet and the particles' material
//   PourWorld    what a world must do for the driver: pour particles, step, report centres
//   RunPour      the driver: pours on a fixed schedule, times each step, measures the pile;
//                RunPours steps several worlds in turn, so that the load of the machine at
//                any moment weighs on all of them alike and their ratios hold
//   PourReport   step cost (median, p99) at 200, 600 and 1300 particles, allocations per step
//                while pouring, and the pile: median nearest-neighbour distance / diameter and
//                the number of particles through a wall

#include "platform/math/vector.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace slbench {

using platform::Vector2;
using platform::Vector3;

// A solid box in the z = 0 plane, turned by `angle` degrees about z; `z` is its centre's depth
// (drawn lines are committed at z = -0.5) and `depth` its extent along z.
struct PourBox {
  Vector2 centre;
  Vector2 size;
  float angle = 0;
  float z = 0;
  float depth = 1;
};

struct PourLayout {
  float radius = 0.1f;  // of a particle's solid sphere
  // The particles' body, as the "Liquid/WaterBall" template makes it.
  float mass = 0.02f;
  float drag = 2;  // per second: speed decays as exp(-drag t)
  float angularDrag = 0.5f;
  // Friction of the pairs (the platform averages the colliders' values: particle 0.1, wall 0.6).
  float particleFriction = 0.1f;
  float wallFriction = 0.35f;  // particle against a wall or the line
  Vector2 outlet{-1.0f, 10.5f};
  Vector2 pourVelocity{0, -4};
  // Emission: `perEmission` particles side by side every `emitEvery` steps.
  int perEmission = 5;
  int emitEvery = 3;
  int total = 1300;
  std::vector<PourBox> walls;  // floor and sides: a closed box open at the top
  PourBox line;                // the drawn guide line across the stream

  // The layout for particles of `radius`; `grow` widens and deepens the box (and moves the
  // line and the outlet with it) for piles larger than 1300: 2 holds four times as many.
  static PourLayout Make(float radius, float grow = 1);
  // Where the `k`-th particle of an emission starts.
  Vector2 EmitPoint(int k) const;
  // Inner floor height, inner x range, wall top: what counts as inside the box.
  float floorTop = 0, innerLeft = 0, innerRight = 0, wallTop = 0;
};

class PourWorld {
 public:
  virtual ~PourWorld() = default;
  // Puts the next particle out at `p` with velocity `v` (a pooled body: no new allocation).
  virtual void Pour(Vector2 p, Vector2 v) = 0;
  // One fixed step of 0.02 s (a whole game frame for the game's world).
  virtual void Step() = 0;
  // The centres of the particles that are out, in the z = 0 plane.
  virtual void Centres(std::vector<Vector3>& out) const = 0;
  // Particles out (equal to the pour count unless the world removes some).
  virtual int Count() const = 0;
  // A settled run's timed stream begins: a world that pours by itself (the game's outlet) starts
  // now, and from here on takes no Pour calls.
  virtual void StreamStarts() {}
  // The moving bodies that are awake (not sleeping), or -1 where the world does not tell.
  virtual int Awake() { return -1; }
};

struct StepStats {
  int particles = 0;     // the count at which the window starts
  int endParticles = 0;  // ... and at which it ends (particles keep coming while it runs)
  int steps = 0;
  double medianMs = 0, p99Ms = 0;
};

struct PourReport {
  std::array<StepStats, 3> at{};  // windows starting at 200, 600, 1300 particles
  double allocsPerStep = 0;       // while pouring, from 200 particles on
  double neighbourRatio = 0;      // median nearest-neighbour distance / diameter, after settling
  int through = 0;                // the most particles through a wall or the line at any check
  int throughAtEnd = 0;           // ... at the last one, after settling
  int steps = 0;
  double totalMs = 0;  // all timed steps
};

// Steps `world` while pouring `layout.total` particles on the layout's schedule, times the
// `window` steps that follow each count of PourReport::at, then lets the pile settle for
// `settle` steps before measuring it.
struct PourRun {
  int window = 100;
  int settle = 250;
  bool pour = true;  // the driver pours; false when the world pours by itself
};
PourReport RunPour(PourWorld& world, const PourLayout& layout, const PourRun& run = {});

// Several worlds poured in lockstep: step k of each world, then step k + 1 of each; one report
// per entry, in order.
struct PourEntry {
  PourWorld* world;
  PourRun run;
};
std::vector<PourReport> RunPours(std::span<const PourEntry> entries, const PourLayout& layout);

// The driver of RunPours one step at a time, for a host that calls it once a frame (the page's
// animation frames): Step steps each world once and says whether any still runs; Reports
// finishes the pours (the pile's measures) and gives one report per entry, in order.
class PourStepper {
 public:
  PourStepper(std::span<const PourEntry> entries, const PourLayout& layout);
  ~PourStepper();
  PourStepper(const PourStepper&) = delete;
  PourStepper& operator=(const PourStepper&) = delete;
  bool Step();
  std::vector<PourReport> Reports();

  struct Pour;  // one world's pour in progress (pour_scene.cpp)

 private:
  PourLayout _layout;
  std::vector<Pour> _pours;
  std::vector<Vector3> _centres;
  int _step = 0;
};

// A window's name, for the counts it spans: pour_200_500 is the window that begins at 200
// particles out and ends at 500, because the pour goes on; pour_1300_1300 has all of them out.
std::string WindowName(const StepStats& s);

// Median nearest-neighbour centre distance, divided by the diameter (1 = touching).
double NeighbourRatio(const std::vector<Vector3>& centres, float radius);
// Particles whose centre is inside a box, below the floor, or beside the box of walls lower
// than its top: all of those got through a solid.
int ThroughWalls(const std::vector<Vector3>& centres, const PourLayout& layout);

// A pile of `n` settled, then a stream onto it: rows of particles across the box until `n` are
// out (every `fillEvery` steps, untimed), `settle` steps of rest (untimed), then `window` timed
// steps while the layout's outlet pours (perEmission every emitEvery). The world needs room for
// n plus what the window pours.
struct SettledReport {
  int particles = 0;
  StepStats stream;           // the timed window
  double neighbourRatio = 0;  // of the pile at the end
  int throughAtEnd = 0;
  int awakeAtStart = -1, awakeAtEnd = -1;  // bodies awake as the stream starts and at the end
};
struct SettledRun {
  int n = 1300;
  int settle = 250;
  int window = 100;
  int fillEvery = 4;
};
// The particles a settled run puts out in all.
int SettledTotal(const PourLayout& layout, const SettledRun& run);
// Several worlds in lockstep, as RunPours.
std::vector<SettledReport> RunSettled(std::span<PourWorld* const> worlds, const PourLayout& layout,
                                      const SettledRun& run);

// Writes a report as benchmark counters, prefixed by `prefix`.
void Report(benchmark::State& state, const PourReport& r, const std::string& prefix = "");
// settled_<n>_med_ms, settled_<n>_p99_ms, nn/diam, through_end, count_end (the particles out
// at the end) and, where the world tells, awake_start and awake_end of a settled run.
void Report(benchmark::State& state, const SettledReport& r, const std::string& prefix = "");

}  // namespace slbench
