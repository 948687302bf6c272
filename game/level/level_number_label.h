#pragma once
// The level number on the game panel ("Level 3"), shown at the front desk and at the dispenser.
// It follows LevelManager's level-number notification, so a won level, the developer keys and a
// restart of the game all show at once.

#include "platform/scene/component.h"

#include <string>

class LevelNumberLabel final : public platform::Component {
  SL_COMPONENT(LevelNumberLabel)

 public:
  // The label for a level number given as decimal text.
  static std::string LabelText(const std::string& levelNumber);

  void OnStart() override;

 private:
  void OnLevelNumber(const std::string& levelNumber);
};
