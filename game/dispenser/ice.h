#pragma once
// One ice cube, on the pooled template "Liquid/Ice": a plain rigid cube from the moment it is
// poured. It never counts as liquid; its first contact with a cup in its life marks that cup as
// iced and gives a short vibration.
//
// Which contact counts: from the transform reported for the contact, two parents up, the first
// active `Cup` in that object or below it. Contacts with an object that has fewer than two
// ancestors never count.

#include "framework/pool/pool_object.h"
#include "platform/scene/component.h"

namespace platform {
class FloatingObject;
class Rigidbody;
}  // namespace platform

class Ice final : public platform::Component, public OrvoFramework::IPoolObjectBase {
  SL_COMPONENT(Ice)

 public:
  // The pooled template the ice outlet pours.
  static constexpr const char* kTemplatePath = "Liquid/Ice";
  bool hadEnterCup = false;  // has marked a cup since it was last taken from the pool
  platform::Ref<platform::FloatingObject> floatingObjectSimple;  // set in the template
  platform::Ref<platform::Rigidbody> rigidbody;                  // set in the template

  void VisitFields(platform::FieldVisitor& v) override;

  void OnInstant() override {}
  // Floating off and detached from any liquid; dynamic.
  void OnSpawnBefore() override;
  void OnSpawnEnd() override {}
  // Ready to mark a cup again; kinematic while it waits in the pool.
  void OnDeSpawn() override;

  void OnContactEnter(const platform::Contact& contact) override;
};
