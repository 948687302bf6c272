/*
 * Resets a pooled ice cube for each use and lets it mark one cup as iced. The spawn and despawn
 * hooks undo what the previous use left behind, and the contact handler does its work once until
 * the next despawn clears the flag.
 */
#include "game/dispenser/ice.h"

#include "game/dispenser/cup.h"
#include "game/dispenser/haptic_pulse.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/floating_object.h"
#include "platform/scene/scene_object.h"

void Ice::VisitFields(platform::FieldVisitor& v) {
  v("hadEnterCup", hadEnterCup);
  v("floatingObjectSimple", floatingObjectSimple);
  v("rigidbody", rigidbody);
}

void Ice::OnSpawnBefore() {
  if (floatingObjectSimple) {
    floatingObjectSimple->SetEnabled(false);
    floatingObjectSimple->liquidContainer.Reset();
  }
  if (rigidbody) rigidbody->SetIsKinematic(false);
}

void Ice::OnDeSpawn() {
  hadEnterCup = false;
  if (rigidbody) rigidbody->SetIsKinematic(true);
}

void Ice::OnContactEnter(const platform::Contact& contact) {
  if (hadEnterCup) return;
  platform::Transform* touched = contact.otherTransform.Get();
  platform::Transform* parent = touched ? touched->parent() : nullptr;
  platform::Transform* grandparent = parent ? parent->parent() : nullptr;
  if (!grandparent) return;
  Cup* cup = grandparent->sceneObject().GetComponentInChildren<Cup>();
  if (!cup) return;
  // Set only once a cup is found, so earlier contacts with other objects do not use up the cube's
  // one mark.
  hadEnterCup = true;
  PlayPourPulse();
  cup->haveIce = true;
}
