#pragma once
// Forward declarations of the physics types, for headers that only name them.

namespace platform {

class Rigidbody;
class Collider;
class SphereCollider;
class BoxCollider;
class CapsuleCollider;
struct Contact;
struct RaycastHit;
class Physics;

class Rigidbody2D;
class Collider2D;
class BoxCollider2D;
struct RaycastHit2D;
class Physics2D;

namespace detail {
struct BodyState;
struct ColliderState;
struct Body2DState;
struct Collider2DState;
class World3D;
class World2D;
}  // namespace detail

}  // namespace platform
