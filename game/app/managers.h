#pragma once
// Marks the scene object that holds the game's managers; no behaviour.

#include "platform/scene/component.h"

class Managers final : public platform::Component {
  SL_COMPONENT(Managers)
};
