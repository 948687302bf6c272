#pragma once
// Queries on the current engine's 3D world.

#include "platform/core/object.h"
#include "platform/math/ray.h"
#include "platform/math/vector.h"
#include "platform/physics/fwd.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

class SceneObject;
class Transform;

// Where a rigid body is and how fast it moves, as the simulation holds it (world space; the 3D
// position is the centre of mass; 2D bodies give their angle in degrees as z and their angular
// velocity in degrees per second as the velocity's z).
struct BodyMotion {
  Vector3 position;
  Vector3 velocity;
};

// Whether ray casts report trigger colliders.
enum class QueryTriggerInteraction { kIgnore = 1, kCollide = 2 };

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's rigid body, empty for a static collider
  Ref<SceneObject> object;   // the rigid body's object, else the collider's
  Ref<Transform> transform;  // object's transform
  Vector3 point;             // world space
  Vector3 normal;            // unit, the surface normal at the point
  float distance = 0;        // from the ray's origin
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  // Every layer except the one named "Ignore Raycast" in the project settings (if any).
  static uint32_t DefaultRaycastLayers();

  // The closest collider on a layer of `layerMask` that the ray meets within `maxDistance`.
  // A zero direction or a negative distance finds nothing. A ray that starts inside a collider
  // does not report that collider.
  static std::optional<RaycastHit> Raycast(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      uint32_t layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kCollide);
  static std::optional<RaycastHit> Raycast(
      const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kCollide);
  // Every such collider, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      uint32_t layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kCollide);

  // The motion of every rigid body in the current engine's 3D world, in the world's order, into
  // `out` (cleared first; empty while the engine has no 3D world).
  static void BodyMotions(std::vector<BodyMotion>& out);

  // Makes room in the 3D world of `prototype`'s engine for `copies` more of its bodies and
  // colliders (its whole hierarchy, inactive ones too) and for the contacts of a pile of them,
  // so that copies joining later (a pool's objects) allocate nothing in a frame. Nothing happens
  // when it carries no physics.
  static void Reserve(const SceneObject& prototype, int copies);

  // Has the memory of a 3D world's contact pools (tens of megabytes, made and written through
  // when the first collider or body makes the world: 15 ms) made on a worker thread, so that the
  // frame that first needs a world finds that memory ready. Nothing else of the world is made,
  // so a run goes on as it would; headless engines make nothing ahead.
  static void PrepareWorldAhead();
};

}  // namespace platform
