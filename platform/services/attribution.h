#pragma once
// Local stand-in for the attribution SDK, started by its own component in the start scene
// (`AttributionSdk`, with the app token and environment as scene data). Calls are recorded as
// event-log events of type "attribution" with "call" and the arguments by name.

#include "platform/scene/component.h"

#include <string>
#include <string_view>

namespace platform {

struct Attribution {
  // {"call": "Start", "appToken": ..., "environment": ...}
  static void Start(std::string_view appToken, std::string_view environment);
};

// Starts the attribution SDK when it is created.
class AttributionSdk : public Component {
  SL_COMPONENT(AttributionSdk)

 public:
  std::string appToken;
  std::string environment = "sandbox";

  void VisitFields(FieldVisitor& v) override;
  void OnCreate() override;
};

// Registers the services' scene components with the component registry. Call at start, like
// the other registration functions; calling it again is harmless.
void RegisterServiceComponents();

}  // namespace platform
