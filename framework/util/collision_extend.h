#pragma once
// A component kept for the templates that carry it; it does nothing.

#include "platform/scene/component.h"

namespace OrvoFramework {

class CollisionExtend final : public platform::Component {
  SL_COMPONENT(CollisionExtend)

 public:
  void OnStart() override {}
  void OnFrame() override {}
};

}  // namespace OrvoFramework
