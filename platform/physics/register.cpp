/*
 * Hands the two rigid body types and four collider types to the registry, one call each, so a
 * further physics component needs its own line here.
 */
#include "platform/physics/register.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_registry.h"

namespace platform {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<Rigidbody2D>();
  ComponentRegistry::Register<BoxCollider2D>();
}

}  // namespace platform
