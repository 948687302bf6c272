/*
 * Runs a liquid particle through its pooled life, from falling ghost to droplet to a share of a
 * cup. The pool hooks reset the body and colliders, the trigger handler makes the droplet, and the
 * contact handler offers it to a cup. The particle shares a list and a count with the outlet that
 * poured it, and OnDeSpawn takes it out of both.
 */
#include "game/dispenser/water_ball.h"

#include "framework/pool/object_pool_manager.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/water_outlet.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <vector>

namespace {

// Layers whose objects turn a ghost into a droplet: the default layer, drawn lines, the cup.
bool StopsGhosts(const platform::SceneObject& o) {
  const int layer = o.layer();
  if (layer == 0) return true;
  const platform::ProjectSettings& s = o.engine().settings();
  return layer == s.LayerIndex("Line") || layer == s.LayerIndex("Cup");
}

}  // namespace

void WaterBall::OnInstant() {
  _rigidbody = GetComponent<platform::Rigidbody>();
  std::vector<platform::Collider*> colliders;
  sceneObject().GetComponentsInChildren(colliders, true);
  // With several colliders of one sort, the last one found is kept.
  for (platform::Collider* c : colliders) {
    if (c->isTrigger())
      _Trigger = c;
    else
      _collider = c;
  }
}

void WaterBall::OnSpawnBefore() {
  if (_rigidbody) _rigidbody->SetIsKinematic(true);
}

void WaterBall::OnSpawnEnd() {
  if (_rigidbody) _rigidbody->SetIsKinematic(false);
  // A reused particle may have ended as a droplet, whose trigger is still off: OnDeSpawn does not
  // turn it back on.
  if (_Trigger) _Trigger->SetEnabled(true);
  if (_collider) _collider->SetEnabled(false);
}

void WaterBall::OnDeSpawn() {
  if (::WaterOutlet* outlet = WaterOutlet.Get()) {
    auto& list = outlet->currentShowWaterList;
    // Erasing in place keeps the rest in order, which the outlet's oldest-first clean-up relies
    // on.
    if (auto it = std::find(list.begin(), list.end(), platform::Ref<WaterBall>(this)); it != list.end())
      list.erase(it);
    outlet->currentShowWaterNumber -= 1;
  }
  // Gravity stays as it is: a particle that has been a droplet keeps falling from its next pour.
  if (_rigidbody) _rigidbody->SetIsKinematic(false);
  if (_collider) _collider->SetEnabled(false);
  transform().SetPosition(platform::Vector3::Zero());
}

bool WaterBall::isGhost() const { return !_collider || !_collider->enabled(); }

void WaterBall::OnTriggerEnter(platform::Collider& other) {
  if (!isGhost() || !_collider || !_Trigger || !_rigidbody) return;
  if (!StopsGhosts(other.sceneObject())) return;
  _Trigger->SetEnabled(false);
  _rigidbody->SetUseGravity(true);
  // Drops the pouring speed, so that from here gravity alone sets the droplet moving.
  _rigidbody->SetVelocity(platform::Vector3::Zero());
  _collider->SetEnabled(true);
}

void WaterBall::OnContactEnter(const platform::Contact& contact) {
  platform::SceneObject* other = contact.otherObject.Get();
  ::WaterOutlet* outlet = WaterOutlet.Get();
  if (!other || !outlet) return;
  Cup* cup = other->GetComponent<Cup>();
  if (!cup) return;
  // AddWater's result decides: when it is true, the despawn leads to OnDeSpawn, which updates the
  // outlet.
  if (cup->AddWater(kAmount, outlet->drinkName, myColor))
    OrvoFramework::ObjectPoolManager::OrvoInstance()->DeSpawn(sceneObject());
}
