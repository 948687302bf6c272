#pragma once
// Marks the scene object that holds the game's data; no behaviour.

#include "platform/scene/component.h"

class DataManager final : public platform::Component {
  SL_COMPONENT(DataManager)
};
