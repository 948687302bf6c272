#pragma once
// Keeps its scene object across scene loads (root objects only; see Engine::MarkSurviveSceneLoad).

#include "platform/scene/component.h"

namespace OrvoFramework {

class DontDestroyBehaviour final : public platform::Component {
  SL_COMPONENT(DontDestroyBehaviour)

 public:
  void OnCreate() override;
};

}  // namespace OrvoFramework
