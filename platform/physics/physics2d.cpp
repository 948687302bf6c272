// The 2D components and the 2D ray cast.

#include "platform/physics/physics2d.h"

#include "platform/physics/detail/box2d_world.h"
#include "platform/physics/detail/world_shared.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

using detail::Collider2DState;
using detail::World2D;

// ---- Rigidbody2D -----------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D() : _state(std::make_unique<detail::Body2DState>(*this)) {}

// Runs before `_state` is freed, so the world is told to forget this body while its state still
// exists.
Rigidbody2D::~Rigidbody2D() {
  if (_state->world) _state->world->Forget(*this);
}

// The setters store the value in the component first, so without a world there is nothing to mark.
// With one, the world is only flagged here, and a burst of setter calls costs no more than
// repeated marking.
void Rigidbody2D::Changed() {
  if (_state->world) _state->world->MarkChanged();
}

void Rigidbody2D::SetGravityScale(float scale) {
  _gravityScale = scale;
  Changed();
}
void Rigidbody2D::SetIsKinematic(bool kinematic) {
  _isKinematic = kinematic;
  Changed();
}
void Rigidbody2D::SetFreezeRotation(bool freeze) {
  _freezeRotation = freeze;
  Changed();
}
// A negative value becomes 0, so damping set here cannot add speed.
void Rigidbody2D::SetDrag(float drag) {
  _drag = std::max(drag, 0.0f);
  Changed();
}
void Rigidbody2D::SetAngularDrag(float drag) {
  _angularDrag = std::max(drag, 0.0f);
  Changed();
}

// Box2D's body holds the live value only while the component is registered; before that the answer
// is the value kept in the state.
Vector2 Rigidbody2D::velocity() const {
  const detail::Body2DState& b = *_state;
  if (!b.registered) return b.velocity;
  const b2Vec2 v = b.body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  detail::Body2DState& b = *_state;
  if (!b.registered) {
    b.velocity = velocity;
    return;
  }
  b.body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
  // Box2D wakes a body by itself only for a non-zero velocity; this wakes it for zero too.
  b.body->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  const detail::Body2DState& b = *_state;
  return b.registered ? b.body->GetAngularVelocity() * kRad2Deg : b.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  detail::Body2DState& b = *_state;
  if (!b.registered) {
    b.angularVelocity = degreesPerSecond;
    return;
  }
  // Callers speak in degrees, Box2D in radians: 180 becomes about 3.14 here, and the getter
  // converts back.
  b.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
  b.body->SetAwake(true);
}

float Rigidbody2D::mass() const {
  const detail::Body2DState& b = *_state;
  if (!b.registered) return 0;
  // A density or size set just before this call is still only marked as changed, so the world has
  // to catch up before Box2D's mass is read.
  b.world->RefreshIfChanged();
  return b.colliders.empty() ? 0.0f : b.body->GetMass();
}

void Rigidbody2D::VisitFields(FieldVisitor& v) {
  v("gravityScale", _gravityScale);
  v("isKinematic", _isKinematic);
  v("freezeRotation", _freezeRotation);
  v("drag", _drag);
  v("angularDrag", _angularDrag);
  // Marked after the last field, so that values a visitor writes without going through the setters
  // reach the world too.
  Changed();
}

void Rigidbody2D::OnActivate() { World2D::Of(sceneObject().engine()).Join(*this); }

// Goes by the world held in the state, not by the current engine, so it does nothing for a body
// that has no world.
void Rigidbody2D::OnDeactivate() {
  if (_state->world) _state->world->Leave(*this);
}

void Rigidbody2D::OnDestroy() {
  if (_state->world) _state->world->Forget(*this);
}

// ---- Collider2D ------------------------------------------------------------------------------

Collider2D::Collider2D() : _state(std::make_unique<detail::Collider2DState>(*this)) {}

Collider2D::~Collider2D() {
  if (_state->world) _state->world->Forget(*this);
}

void Collider2D::Changed() {
  if (_state->world) _state->world->MarkChanged();
}

void Collider2D::SetOffset(Vector2 offset) {
  _offset = offset;
  Changed();
}
void Collider2D::SetDensity(float density) {
  _density = std::max(density, 0.0f);
  Changed();
}
void Collider2D::SetFriction(float friction) {
  _friction = std::max(friction, 0.0f);
  Changed();
}
void Collider2D::SetBounciness(float bounciness) {
  _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
  Changed();
}

// Once registered, the answer is the link the world holds, which may be null. Before that it is
// looked up in the scene hierarchy.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (_state->registered) return _state->body ? _state->body->owner : nullptr;
  return sceneObject().GetComponentInParent<Rigidbody2D>();
}

void Collider2D::VisitFields(FieldVisitor& v) {
  v("offset", _offset);
  v("density", _density);
  v("friction", _friction);
  v("bounciness", _bounciness);
  Changed();
}

void Collider2D::OnActivate() { World2D::Of(sceneObject().engine()).Join(*this); }

void Collider2D::OnDeactivate() {
  if (_state->world) _state->world->Leave(*this);
}

void Collider2D::OnDestroy() {
  if (_state->world) _state->world->Forget(*this);
}

// The size is stored whole and halved in HalfExtents(): (2, 1) gives half extents of (1, 0.5).
void BoxCollider2D::SetSize(Vector2 size) {
  _size = size;
  Changed();
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
  Collider2D::VisitFields(v);
  v("size", _size);
}

// ---- ray cast --------------------------------------------------------------------------------

namespace {

// The sign test has to come first, because shifting by a negative layer is undefined. Layer 3
// gives bit 8, so it passes a mask of 12 but not one of 4.
bool Wanted(const Collider2DState& c, uint32_t mask) { return c.layer >= 0 && ((1u << c.layer) & mask); }

// The wanted collider that contains the point (the first joined, if several do).
class InsideQuery final : public b2QueryCallback {
 public:
  InsideQuery(b2Vec2 point, uint32_t mask) : _point(point), _mask(mask) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2DState* c = World2D::ColliderOf(f);
    // The query matches bounding boxes only, so TestPoint decides whether the shape really holds
    // the point. The lowest serial wins, which makes the result independent of the order Box2D
    // reports in.
    if (c && Wanted(*c, _mask) && f->TestPoint(_point) && (!found || c->serial < found->serial)) found = c;
    return true;
  }
  Collider2DState* found = nullptr;

 private:
  b2Vec2 _point;
  uint32_t _mask;
};

// Box2D reports fixtures in no particular order of distance. Each accepted hit shortens the ray to
// itself, so the last one stored is the closest.
class ClosestRay final : public b2RayCastCallback {
 public:
  explicit ClosestRay(uint32_t mask) : _mask(mask) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2DState* c = World2D::ColliderOf(f);
    // Returning -1 makes Box2D ignore this fixture and go on with the ray at its present length; 0
    // would end the cast.
    if (!c || !Wanted(*c, _mask)) return -1;  // look through it
    found = c;
    this->point = {point.x, point.y};
    this->normal = {normal.x, normal.y};
    this->fraction = fraction;
    // Clips the ray here: after a hit at 0.6, one at 0.3 can still replace it, but one at 0.8 no
    // longer counts.
    return fraction;
  }
  Collider2DState* found = nullptr;
  Vector2 point, normal;
  float fraction = 1;

 private:
  uint32_t _mask;
};

RaycastHit2D MakeHit(const Collider2DState& c, Vector2 point, Vector2 normal, float distance,
                     float fraction) {
  RaycastHit2D h;
  Collider2D& col = *c.owner;
  h.collider = col;
  Rigidbody2D* rb = c.body ? c.body->owner : nullptr;
  h.rigidbody = rb;
  h.transform = rb ? rb->transform() : col.transform();
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.fraction = fraction;
  return h;
}

}  // namespace

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  // Written as a negated comparison so that NaN is turned away along with negative distances. Zero
  // passes, and can still find a collider around the origin.
  if (!Engine::HasCurrent() || !(distance >= 0)) return {};
  const Vector2 dir = direction.Normalized();
  if (dir.SqrLength() == 0) return {};
  World2D* world = World2D::Find(Engine::Current());
  if (!world) return {};
  // Both queries below read Box2D's fixtures, so these must be current first.
  world->Refresh();

  // A ray that starts inside a collider hits it where it starts.
  InsideQuery inside(b2Vec2(origin.x, origin.y), layerMask);
  b2AABB box;
  box.lowerBound.Set(origin.x - 1e-4f, origin.y - 1e-4f);
  box.upperBound.Set(origin.x + 1e-4f, origin.y + 1e-4f);
  // Box2D's ray cast does not report a polygon that the ray starts in, hence this separate query
  // first. The tiny box only gathers candidates around the origin.
  world->box2d().QueryAABB(&inside, box);
  if (inside.found) return MakeHit(*inside.found, origin, -dir, 0, 0);

  // The world's extent, for an endless ray.
  Vector3 lo{origin.x, origin.y, -1}, hi{origin.x, origin.y, 1};
  // The box grows from the ray's origin, so it holds the origin as well as every fixture.
  for (const Collider2DState* c : world->colliders()) {
    if (!c->fixture) continue;
    const b2AABB& a = c->fixture->GetAABB(0);
    lo = {std::min(lo.x, a.lowerBound.x), std::min(lo.y, a.lowerBound.y), -1};
    hi = {std::max(hi.x, a.upperBound.x), std::max(hi.y, a.upperBound.y), 1};
  }
  // Box2D casts between two points, so an infinite distance must become a finite length first.
  const float length = detail::RayLengthInBox(Vector3(origin), Vector3(dir), lo, hi, distance);
  // Box2D requires a ray of non-zero length.
  if (length <= 0) return {};
  ClosestRay ray(layerMask);
  const Vector2 end = origin + dir * length;
  world->box2d().RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
  if (!ray.found) return {};
  const float hitDistance = ray.fraction * length;
  // The fraction refers to the distance asked for, not to the shortened ray. With distance 10,
  // length 4 and a hit halfway, the hit is at 2 and the fraction 0.2; for an endless ray it is 2 /
  // 4 = 0.5.
  const float reference = std::isfinite(distance) ? distance : length;
  return MakeHit(*ray.found, ray.point, ray.normal, hitDistance, reference > 0 ? hitDistance / reference : 0);
}

// Unlike Raycast, this does not refresh the world: it reports what Box2D holds at the moment.
void Physics2D::BodyMotions(std::vector<BodyMotion>& out) {
  out.clear();
  World2D* world = Engine::HasCurrent() ? World2D::Find(Engine::Current()) : nullptr;
  if (!world) return;
  for (const detail::Body2DState* b : world->bodies()) {
    // Bodies without a Box2D body are left out, so an index in `out` need not match one in the
    // world's list.
    if (!b->body) continue;
    const b2Vec2 p = b->body->GetPosition(), v = b->body->GetLinearVelocity();
    out.push_back(
        {{p.x, p.y, b->body->GetAngle() * kRad2Deg}, {v.x, v.y, b->body->GetAngularVelocity() * kRad2Deg}});
  }
}

}  // namespace platform
