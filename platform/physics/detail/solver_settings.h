#pragma once
// The 3D world's solver settings, in one place: World3D applies them to its Bullet world, and the
// pouring benchmark (bench/platform/physics/pour_bench.cpp) applies the same ones to a raw Bullet
// world to compare the two steps. No Bullet type here.
//
// The dispenser piles up to 1300 particles (spheres of 0.06-0.1) on walls and drawn lines. The
// world's sphere pairs keep their contact points from step to step (detail/sphere_pair.h), so
// that the solver starts from the impulses of the step before; Bullet's own sphere pairs start
// from nothing at every step, and then 10 iterations let such a pile sink into itself and push
// spheres through walls, 20-30 still let it give way, and 40 held it. With kept points 10 hold
// a test pile of 275 but not a pour of 1300 spheres of 0.06; 15 and 20 hold both, 20 with more
// margin. Split impulse from 0.01 deep with a strong split recovery (0.8) pushes overlaps apart
// without adding energy. bench/results/ has the measurements.

namespace platform::detail {

struct SolverSettings {
  int iterations = 10;       // sequential-impulse iterations per step
  bool splitImpulse = true;  // penetration recovery on separate velocities (adds no energy)
  float splitImpulsePenetrationThreshold = -0.04f;  // deeper than this (units): split impulse
  float erp = 0.2f;       // share of the penetration removed per step (in the velocity)
  float splitErp = 0.2f;  // the same, by the split impulse
  // The solver stops early once the squared residual of an iteration is below this (0: never).
  float residualThreshold = 0;
  // Below these speeds (units or radians per second) for two seconds a body falls asleep.
  float sleepLinear = 0.8f;
  float sleepAngular = 1.0f;
};

// Room in Bullet's pools for this many contact manifolds and collision algorithms: the pairs of
// a full dispenser, so that a steady step does not allocate.
inline constexpr int kPairPoolSize = 16384;

// Writes those pool sizes into Bullet's btDefaultCollisionConstructionInfo.
template <class ConstructionInfo>
void ApplyPoolSizes(ConstructionInfo& info) {
  info.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
}

// Bullet's own defaults, for comparison.
inline constexpr SolverSettings kBulletDefaults{};

// What the 3D world uses.
inline constexpr SolverSettings kSolverSettings{
    .iterations = 20,
    .splitImpulse = true,
    .splitImpulsePenetrationThreshold = -0.01f,
    .erp = 0.2f,
    .splitErp = 0.8f,
    .residualThreshold = 0,
    .sleepLinear = 0.1f,
    .sleepAngular = 0.1f,
};

// Writes `s` into Bullet's btContactSolverInfo (a template so that this header needs no Bullet).
template <class SolverInfo>
void ApplySolverSettings(const SolverSettings& s, SolverInfo& info) {
  info.m_numIterations = s.iterations;
  info.m_splitImpulse = s.splitImpulse;
  info.m_splitImpulsePenetrationThreshold = s.splitImpulsePenetrationThreshold;
  info.m_erp = s.erp;
  info.m_erp2 = s.splitErp;
  info.m_leastSquaresResidualThreshold = s.residualThreshold;
}

}  // namespace platform::detail
