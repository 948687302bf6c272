#pragma once
// The pouring scene built straight on Bullet and on Box2D, with no platform code in between:
// what the platform's and the game's steps are compared with.
//
//   RawBulletPour   spheres in a btDiscreteDynamicsWorld, held in the z = 0 plane by linear and
//                   angular factors, bodies made up front and added when poured (like a pool)
//   RawBox2DPour    circles of the same radius in a b2World, the same boxes

#include "bench/support/pour_scene.h"
#include "platform/physics/detail/solver_settings.h"

#include <memory>

namespace platform {
class Engine;
}

namespace slbench {

// Sweep and prune alone, with a box tree beside it for ray and sweep tests (continuous
// collision sweeps every fast body), or Bullet's box tree alone.
enum class Broadphase { kSweepAndPrune, kSweepAndPruneRayTree, kDynamicTree };

struct RawBulletOptions {
  platform::detail::SolverSettings solver = platform::detail::kSolverSettings;
  Broadphase broadphase = Broadphase::kSweepAndPruneRayTree;  // the platform's
  bool continuous = true;  // sweeps fast spheres (the particle template asks for it)
  // The platform's sphere pairs, which keep their contact point (and its impulses) from step to
  // step; false: Bullet's own, which start every step from none (and need more iterations).
  bool keptSphereContacts = true;
};

class RawBulletPour final : public PourWorld {
 public:
  RawBulletPour(const PourLayout& layout, const RawBulletOptions& options);
  ~RawBulletPour() override;
  void Pour(Vector2 p, Vector2 v) override;
  void Step() override;
  void Centres(std::vector<Vector3>& out) const override;
  int Count() const override;
  int Awake() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

class RawBox2DPour final : public PourWorld {
 public:
  explicit RawBox2DPour(const PourLayout& layout);
  ~RawBox2DPour() override;
  void Pour(Vector2 p, Vector2 v) override;
  void Step() override;
  void Centres(std::vector<Vector3>& out) const override;
  int Count() const override;
  int Awake() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// The floor of what a particle step can cost: circles of the layout's radius in a uniform grid
// (cells of one diameter), gravity and drag, and overlaps pushed apart in `iterations` passes of
// position corrections, the walls and the line as boxes they are pushed out of; no friction,
// no rotation, no sleeping, no contact callbacks.
class GridPour final : public PourWorld {
 public:
  explicit GridPour(const PourLayout& layout, int iterations = 4);
  ~GridPour() override;
  void Pour(Vector2 p, Vector2 v) override;
  void Step() override;
  void Centres(std::vector<Vector3>& out) const override;
  int Count() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// `subject` poured in lockstep with the same layout in raw Bullet (the platform's solver
// settings) and in raw Box2D: what a benchmark compares its own pour with.
struct ComparedPours {
  PourReport subject, bullet, box2d;
};
ComparedPours RunCompared(PourWorld& subject, const PourRun& run, const PourLayout& layout);
// Counters of the subject's cost over the raw ones: x_bullet / x_box2d, mean step over mean
// step; x_bullet_<n> / x_box2d_<n>, median over median at n particles.
void Ratios(benchmark::State& state, const ComparedPours& r);

// The moving bodies of an engine's 3D world that are awake.
int AwakeBodies(platform::Engine& engine);

}  // namespace slbench
