// The 2D world: see detail/box2d_world.h for the map of Box2D objects.

#include "platform/physics/detail/box2d_world.h"
#include "platform/physics/detail/world_shared.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {

// Box2D's recommended iteration counts.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinHalfExtent = 1e-4f;

// The rotation about z of a 3D rotation, in radians: where it turns the x axis in the plane.
float AngleZ(Quaternion q) {
  // A quarter turn about z takes the x axis to (0, 1), and atan2(1, 0) gives pi/2. A turn about x
  // leaves that axis alone and gives 0.
  const Vector3 right = q * Vector3::Right();
  return std::atan2(right.y, right.x);
}

Rigidbody2D* FindBody(const SceneObject& start, const Rigidbody2D* exclude) {
  return NearestInParents<Rigidbody2D>(start, exclude);
}

}  // namespace

// Replaces Box2D's own category and mask test. It reads the layer stored at the last rebuild of
// the fixture, not the scene object's current one, and lets a fixture without a collider state
// collide with everything.
bool World2D::LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2DState* ca = ColliderOf(a);
  const Collider2DState* cb = ColliderOf(b);
  return !ca || !cb || _engine.settings().LayersCollide(ca->layer, cb->layer);
}

World2D::World2D(Engine& engine)
    : _engine(engine),
      _world(b2Vec2(engine.settings().gravity2D.x, engine.settings().gravity2D.y)),
      _filter(engine) {
  _world.SetContactFilter(&_filter);
  // Copies of what Box2D was given; Refresh compares them with the settings to notice a change.
  _gravity = engine.settings().gravity2D;
  _matrix = engine.settings().collides;
  engine.onPhysicsSimulate.Add(this, &World2D::Simulate);
}

World2D::~World2D() {
  _engine.onPhysicsSimulate.Remove(this, &World2D::Simulate);
  // b2World frees every body with it; states that are still here forget theirs.
  for (Body2DState* b : _bodies) {
    b->registered = false;
    b->body = nullptr;
    b->world = nullptr;
  }
  for (Collider2DState* c : _colliders) {
    c->registered = false;
    c->fixture = nullptr;
    c->ownBody = nullptr;
    c->world = nullptr;
  }
}

// ---- membership ------------------------------------------------------------------------------

void World2D::Join(Rigidbody2D& rb) {
  Body2DState& b = *rb._state;
  if (b.registered) return;
  b.world = this;
  b.registered = true;
  AddMember(_bodies, b);
  Transform& t = rb.transform();
  b.position = t.position();
  b.rotation = t.rotation();
  // Leave keeps the Box2D body, so one that rejoins is only moved and enabled. Gravity scale,
  // damping and fixed rotation are left to RefreshBody in both cases.
  if (!b.body) {
    b2BodyDef def;
    def.type = rb._isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(b.position.x, b.position.y);
    def.angle = AngleZ(b.rotation);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = _world.CreateBody(&def);
  } else {
    b.body->SetTransform(b2Vec2(b.position.x, b.position.y), AngleZ(b.rotation));
    b.body->SetEnabled(true);
  }
  b.body->SetLinearVelocity(b2Vec2(b.velocity.x, b.velocity.y));
  // The state holds degrees per second and Box2D takes radians: 180 becomes about 3.14.
  b.body->SetAngularVelocity(b.angularVelocity * kDeg2Rad);
  b.body->SetAwake(true);
  _changed = true;  // colliders below that belong to it now move over in the refresh
}

// Takes the body out of the simulation but keeps it and its list of colliders, so that a later
// Join can go on with both. The velocities are cleared, so it comes back at rest unless they are
// set in between.
void World2D::Leave(Rigidbody2D& rb) {
  Body2DState& b = *rb._state;
  if (!b.registered) return;
  b.body->SetEnabled(false);  // its fixtures leave the broad phase with it
  b.velocity = {};
  b.angularVelocity = 0;
  RemoveMember(_bodies, b);
  b.registered = false;
  _changed = true;
}

void World2D::Forget(Rigidbody2D& rb) {
  Body2DState& b = *rb._state;
  Leave(rb);
  std::vector<Collider2DState*> orphans;
  // The list is emptied first, because Attach below writes to the lists of other bodies while this
  // loop runs.
  orphans.swap(b.colliders);
  for (Collider2DState* c : orphans) {
    // Must come before DestroyBody, which frees the fixtures still on the body and would leave
    // c->fixture dangling.
    DestroyFixture(*c);
    c->body = nullptr;
    // Excluding rb keeps the search from finding the body that is going away. With no other body
    // above, the collider gets a static body of its own at the next refresh.
    Rigidbody2D* next = FindBody(c->owner->sceneObject(), &rb);
    Attach(*c, next ? next->_state.get() : nullptr);
  }
  if (b.body) _world.DestroyBody(b.body);
  b.body = nullptr;
  _changed = true;
}

void World2D::Join(Collider2D& col) {
  Collider2DState& c = *col._state;
  if (c.registered) return;
  c.world = this;
  c.registered = true;
  AddMember(_colliders, c);
  // Only the link is made here; RefreshCollider builds the fixture.
  Rigidbody2D* rb = FindBody(col.sceneObject(), nullptr);
  Attach(c, rb ? rb->_state.get() : nullptr);
  _changed = true;
}

void World2D::Leave(Collider2D& col) {
  Collider2DState& c = *col._state;
  if (!c.registered) return;
  // With the fixture gone, a collider that rejoins is built anew, while its own static body is
  // just disabled and kept for reuse.
  Detach(c);
  if (c.ownBody) c.ownBody->SetEnabled(false);
  RemoveMember(_colliders, c);
  c.registered = false;
  _changed = true;
}

void World2D::Forget(Collider2D& col) {
  Collider2DState& c = *col._state;
  Leave(col);
  if (c.ownBody) _world.DestroyBody(c.ownBody);
  c.ownBody = nullptr;
}

// Expects a collider that is in no body's list, as it does not remove it from a former one; Detach
// does that.
void World2D::Attach(Collider2DState& c, Body2DState* b) {
  c.body = b;
  c.serial = ++_serial;
  if (b) b->colliders.push_back(&c);
}

void World2D::Detach(Collider2DState& c) {
  DestroyFixture(c);
  if (c.body) std::erase(c.body->colliders, &c);
  c.body = nullptr;
}

void World2D::DestroyFixture(Collider2DState& c) {
  if (!c.fixture) return;
  // Asking the fixture for its body works for a rigid body and for the collider's own static body
  // alike.
  c.fixture->GetBody()->DestroyFixture(c.fixture);
  c.fixture = nullptr;
}

// ---- refresh ---------------------------------------------------------------------------------

void World2D::Refresh() {
  const ProjectSettings& s = _engine.settings();
  if (s.gravity2D != _gravity) {
    _gravity = s.gravity2D;
    _world.SetGravity(b2Vec2(_gravity.x, _gravity.y));
  }
  if (s.collides != _matrix) {
    _matrix = s.collides;
    // Refilter makes Box2D ask ShouldCollide again for pairs that already have a contact.
    for (Collider2DState* c : _colliders)
      if (c->fixture) c->fixture->Refilter();
  }
  // Every member is looked at, whatever _changed says, since this is where moved transforms and
  // edited settings are noticed.
  for (size_t i = 0; i < _colliders.size(); ++i) RefreshCollider(*_colliders[i]);
  for (size_t i = 0; i < _bodies.size(); ++i) RefreshBody(*_bodies[i]);
  _changed = false;
}

void World2D::RefreshCollider(Collider2DState& c) {
  Collider2D& col = *c.owner;
  SceneObject& so = col.sceneObject();
  // A body on the collider's own object is the nearest there can be, so the search is skipped.
  // Otherwise it runs at each refresh, as a change of parents or a new body in between can give
  // another result.
  if (!c.body || &c.body->owner->sceneObject() != &so) {
    Rigidbody2D* rb = FindBody(so, nullptr);
    Body2DState* nb = rb ? rb->_state.get() : nullptr;
    if (nb != c.body) {
      Detach(c);
      Attach(c, nb);
    }
  }
  Transform& t = col.transform();
  const Vector3 scale = t.lossyScale();
  const Vector2 he = col.HalfExtents();
  // A half extent of 0.5 under scale -2 gives 1, and under scale 0 gives 1e-4, so a mirrored or
  // flattened box keeps a positive size.
  const Vector2 half{std::max(std::fabs(he.x * scale.x), kMinHalfExtent),
                     std::max(std::fabs(he.y * scale.y), kMinHalfExtent)};
  const Vector2 offset = col.offset();
  Vector2 center;
  float angle = 0;
  b2Body* target;
  if (c.body) {
    const auto [p, q] = PlaceInAncestor(t, c.body->owner->transform(), Vector3(offset));
    center = {p.x, p.y};
    angle = AngleZ(q);
    target = c.body->body;
    if (c.ownBody && c.ownBody->IsEnabled()) c.ownBody->SetEnabled(false);
  } else {
    // The static body carries position and rotation, so the fixture needs only the scaled offset:
    // offset (1, 0) under scale 2 puts the centre at (2, 0), with angle 0.
    center = {offset.x * scale.x, offset.y * scale.y};
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (!c.ownBody) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position.Set(p.x, p.y);
      def.angle = AngleZ(q);
      c.ownBody = _world.CreateBody(&def);
      c.position = p;
      c.rotation = q;
    } else if (p != c.position || q != c.rotation) {
      // Moving the body keeps the fixture, whose centre and angle are relative to it and so pass
      // the comparison below.
      c.ownBody->SetTransform(b2Vec2(p.x, p.y), AngleZ(q));
      c.position = p;
      c.rotation = q;
    }
    if (!c.ownBody->IsEnabled()) c.ownBody->SetEnabled(true);
    target = c.ownBody;
  }
  // LayersCollide receives this number from the filter, so it is held within 0 to kLayerCount - 1.
  const int layer = std::clamp(so.layer(), 0, ProjectSettings::kLayerCount - 1);
  // A rebuild drops the fixture's contacts, so it happens only on a difference. Comparing the
  // target catches a collider that has moved to another body.
  const bool same = c.fixture && c.fixture->GetBody() == target && half == c.half && center == c.center &&
                    angle == c.angle && layer == c.layer && col.density() == c.density &&
                    col.friction() == c.friction && col.bounciness() == c.bounciness;
  if (same) return;
  DestroyFixture(c);
  // The old fixture is already gone here and c.fixture is null, so the next refresh tries again.
  if (!target) return;  // its body has not joined yet
  c.half = half;
  c.center = center;
  c.angle = angle;
  c.layer = layer;
  c.density = col.density();
  c.friction = col.friction();
  c.bounciness = col.bounciness();
  b2PolygonShape box;
  box.SetAsBox(half.x, half.y, b2Vec2(center.x, center.y), angle);
  b2FixtureDef def;
  def.shape = &box;
  def.density = c.density;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // Box2D clones the shape, so the local box may go out of scope.
  c.fixture = target->CreateFixture(&def);
}

void World2D::RefreshBody(Body2DState& b) {
  Rigidbody2D& rb = *b.owner;
  b2Body& body = *b.body;
  const b2BodyType type = rb._isKinematic ? b2_kinematicBody : b2_dynamicBody;
  // Settings are written only where they differ: a change of type drops the body's contacts, and a
  // change of fixed rotation zeroes its spin.
  if (body.GetType() != type) body.SetType(type);
  if (body.GetGravityScale() != rb._gravityScale) body.SetGravityScale(rb._gravityScale);
  if (body.IsFixedRotation() != rb._freezeRotation) body.SetFixedRotation(rb._freezeRotation);
  if (body.GetLinearDamping() != rb._drag) body.SetLinearDamping(rb._drag);
  if (body.GetAngularDamping() != rb._angularDrag) body.SetAngularDamping(rb._angularDrag);
  Transform& t = rb.transform();
  const Vector3 p = t.position();
  const Quaternion q = t.rotation();
  if (p != b.position || q != b.rotation) {  // moved by code
    b.position = p;
    b.rotation = q;
    body.SetTransform(b2Vec2(p.x, p.y), AngleZ(q));
    // SetTransform does not wake a sleeping body, which would otherwise stay asleep at its new
    // place.
    body.SetAwake(true);
  }
}

// ---- step ------------------------------------------------------------------------------------

void World2D::Simulate(float dt) {
  Refresh();
  _world.Step(dt, kVelocityIterations, kPositionIterations);
  for (Body2DState* b : _bodies) {
    if (!b->body->IsAwake()) continue;
    Transform& t = b->owner->transform();
    const b2Vec2 p = b->body->GetPosition();
    // Box2D knows no z, so the transform keeps its own; the rotation below becomes a pure turn
    // about z.
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(Quaternion::AngleAxis(b->body->GetAngle() * kRad2Deg, Vector3::Forward()));
    // Read back from the transform rather than taken from p, because rounding on the way through a
    // parent would look like a move by code at the next refresh.
    b->position = t.position();
    b->rotation = t.rotation();
  }
}

}  // namespace platform::detail
