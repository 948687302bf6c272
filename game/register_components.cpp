#include "game/register_components.h"

#include "game/demo/demo_director.h"
#include "platform/scene/component_registry.h"

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<DemoDirector>();
  ComponentRegistry::Register<DemoBubble>();
  ComponentRegistry::Register<DemoSceneAdvance>();
}
