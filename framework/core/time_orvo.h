#pragma once
// Stops and restarts the game clock (the global time scale).

#include "platform/scene/component.h"

namespace OrvoFramework {

class TimeOrvo final : public platform::Component {
  SL_COMPONENT(TimeOrvo)

 public:
  // Time scale 0: the game clock and game-clock timers stand still.
  static void StopTime();
  static void StartTime(float scale = 1);
};

}  // namespace OrvoFramework
