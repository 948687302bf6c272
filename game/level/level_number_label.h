#pragma once
// The level number on the game panel ("Level 3"), shown at the front desk and at the dispenser:
// the level the next Start plays, or the one in play. It follows LevelManager's notification of
// that level, so a won level, the developer keys, a restart of the game and an earlier level
// chosen in the level select all show at once.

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
